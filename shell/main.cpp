#include "shell/AppDelegate.h"
#include "platform/core/Localized.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A write to a closed socket must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pacelet"));
    QApplication::setOrganizationName(QStringLiteral("Pacelet"));
    Localized::install(&application);

    AppDelegate delegate;
    delegate.followApplicationState();
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
