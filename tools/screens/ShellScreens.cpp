// The welcome page and the four tabs of the shell, reached through the real
// launch path.
#include "tools/screens/ScreenRegistry.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "shell/AppDelegate.h"
#include "tools/screens/ShownWindow.h"
#include "watchlink/pages/FirmwareProgressPresenter.h"

namespace {

QWidget *launch(bool loggedIn, int tab)
{
    // A logged-in user with a bound band, as the login leaves it: without one
    // the Home page would open the device search or say no band is bound.
    if (loggedIn) {
        UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
        UserDefaults::standardUserDefaults().setObject(
            QVariantMap{{QStringLiteral("DeviceModel"), QStringLiteral("VT9")}, {QStringLiteral("Mac"), QStringLiteral("F4A1B2C3D4E5")}},
            PreferenceKeys::CurrentDeviceInfo);
    }
    auto *delegate = new AppDelegate;
    delegate->applicationDidFinishLaunching();
    AppWindow *window = delegate->window();
    delegate->setParent(window);
    waitUntilAppeared(window);
    if (delegate->wbTab())
        delegate->wbTab()->setSelectedIndex(tab);
    return window;
}

// The Home tab while a firmware image goes to the band: the progress values
// reach the launch's progress display as the transfer reports them.
QWidget *firmwareUpdate(const QList<float> &values)
{
    QWidget *window = launch(true, 0);
    FirmwareProgressPresenter::applyRomProgressLook();
    if (auto *presenter = window->findChild<FirmwareProgressPresenter *>()) {
        for (const float value : values)
            presenter->updateRom(value);
    }
    return window;
}

} // namespace

PACELET_SCREEN("shell-welcome") { return launch(false, 0); }
PACELET_SCREEN("shell-tab-home") { return launch(true, 0); }
PACELET_SCREEN("shell-tab-circle") { return launch(true, 1); }
PACELET_SCREEN("shell-tab-ranking") { return launch(true, 2); }
PACELET_SCREEN("shell-tab-my") { return launch(true, 3); }
PACELET_SCREEN("firmware-progress") { return firmwareUpdate({0.0f, 0.5f, 0.623f}); }
PACELET_SCREEN("firmware-success") { return firmwareUpdate({0.0f, 0.998f, 1.0f}); }
