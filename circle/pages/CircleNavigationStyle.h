#pragma once

class ViewController;

// The look of the circle's pushed pages: the navigation bar red (0.85, 0.23,
// 0.1), translucent, with white controls and a white 18-point title, and the
// tab bar hidden while the page shows.
class CircleNavigationStyle
{
public:
    static void apply(ViewController *page);
};
