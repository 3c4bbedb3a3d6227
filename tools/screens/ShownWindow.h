#pragma once

#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewController.h"

#include <QTest>

// Waits until the window's root page's appearance has ended, which follows
// the window's first frame, so that a screen shows what the page does then.
inline void waitUntilAppeared(AppWindow *window)
{
    if (!QTest::qWaitFor([window] { return !window->rootViewController() || !window->rootViewController()->isAppearing(); },
                         5000))
        qWarning("screens: the root page did not appear");
}

// Shows the window as the app does and waits for its root page to appear.
inline void showUntilAppeared(AppWindow *window)
{
    window->makeKeyAndVisible();
    waitUntilAppeared(window);
}
