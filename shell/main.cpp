#include "shell/AppDelegate.h"
#include "platform/core/Localized.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // A write to a closed socket must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pacelet"));
    QApplication::setOrganizationName(QStringLiteral("Pacelet"));
    Localized::install(&application);

    if (const QString problem = AppDelegate::prepareToLaunch(); !problem.isEmpty()) {
        std::fprintf(stderr, "Pacelet cannot start: %s\n", qPrintable(problem));
        return EXIT_FAILURE;
    }
    AppDelegate delegate;
    delegate.followApplicationState();
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
