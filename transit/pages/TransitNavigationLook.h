#pragma once

class ViewController;

// The transit pages' navigation bar: red (0.85, 0.23, 0.10), white items and
// a white 18-point title; the system back button stays.
namespace TransitNavigationLook {
// Styles the bar of the stack the page is on; nothing when it is on none.
void apply(ViewController *page);
} // namespace TransitNavigationLook
