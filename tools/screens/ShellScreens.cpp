// The welcome page and the four tabs of the shell, reached through the real
// launch path.
#include "tools/screens/ScreenRegistry.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "shell/AppDelegate.h"

namespace {

QWidget *launch(bool loggedIn, int tab)
{
    if (loggedIn)
        UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    auto *delegate = new AppDelegate;
    delegate->applicationDidFinishLaunching();
    AppWindow *window = delegate->window();
    delegate->setParent(window);
    if (delegate->wbTab())
        delegate->wbTab()->setSelectedIndex(tab);
    return window;
}

} // namespace

PACELET_SCREEN("shell-welcome") { return launch(false, 0); }
PACELET_SCREEN("shell-tab-home") { return launch(true, 0); }
PACELET_SCREEN("shell-tab-circle") { return launch(true, 1); }
PACELET_SCREEN("shell-tab-ranking") { return launch(true, 2); }
PACELET_SCREEN("shell-tab-my") { return launch(true, 3); }
