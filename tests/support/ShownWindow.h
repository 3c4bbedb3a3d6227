#pragma once

#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewController.h"
#include "tests/support/TestEnvironment.h"

// Returns once the window's root page's appearance has ended, that is,
// after the window's first frame (a page it presented then may already cover
// it); false if it never ended.
inline bool waitUntilAppeared(AppWindow *window)
{
    return TestEnvironment::waitUntil([window] {
        ViewController *root = window->rootViewController();
        return !root || !root->isAppearing();
    });
}

// Shows the window as the app does and waits for its root page to appear.
inline bool showUntilAppeared(AppWindow *window)
{
    window->makeKeyAndVisible();
    return waitUntilAppeared(window);
}
