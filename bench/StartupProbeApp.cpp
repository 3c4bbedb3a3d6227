// The app's own start-up, as main runs it, gone after the first painted
// frame of its window: "welcome" with no user, "shell" with a logged-in one.
#include "app/PreferenceKeys.h"
#include "bench/FirstPaintExit.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/Localized.h"
#include "platform/core/StartupHeap.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    StartupHeap::fill();
    const bool loggedIn = argc > 1 && std::strcmp(argv[1], "shell") == 0;
    QApplication application(argc, argv);
    Localized::install(&application);
    if (const QString problem = AppDelegate::prepareToLaunch(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    if (loggedIn)
        UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    FirstPaintExit exit;
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    BackgroundQueue::waitForDone();
    return status;
}
