#include "platform/core/BackgroundQueue.h"
#include "platform/core/FirstFrameGate.h"
#include "platform/core/Localized.h"
#include "platform/core/Sandbox.h"
#include "platform/core/StartupHeap.h"
#include "shell/AppDelegate.h"
#include "shell/DevelopmentPages.h"
#include "shell/InstanceLock.h"
#include "shell/OpenUrlChannel.h"
#include "shell/TerminationSignal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// How long a start waits for an app on the same data folder that cannot be
// reached: one that quits lets go of the folder within moments, one that
// starts listens once its first frame shows.
constexpr int kRunningAppWaitMs = 10000;
// How long each look at the folder's lock waits for it between two tries to
// reach the app that holds it.
constexpr int kLockLookMs = 250;

// Holds the data folder for this start, or hands over to the app that holds
// it. While that app cannot be reached (it quits, or it still starts), the
// start says so, waits for it to let go of the folder or to listen, and
// tries again, up to kRunningAppWaitMs. Nothing when this start holds the
// folder (or the folder cannot hold a lock, which the launch reports);
// otherwise the status to exit with.
std::optional<int> handOverOrHold(InstanceLock &lock, const QUrl &url)
{
    if (lock.take() != InstanceLock::Outcome::RunsElsewhere)
        return std::nullopt;
    const QDeadlineTimer deadline(kRunningAppWaitMs);
    QString why;
    for (bool told = false;; told = true) {
        if (OpenUrlChannel::handToRunningInstance(url, &why))
            return 0;
        if (deadline.hasExpired())
            break;
        if (!told)
            std::fprintf(stderr, "pacelet: Pacelet runs already on the data folder %s and cannot be reached (%s); "
                                 "waiting up to %d s for it to quit or to listen\n",
                         qPrintable(Sandbox::home()), qPrintable(why), kRunningAppWaitMs / 1000);
        if (lock.take(kLockLookMs) != InstanceLock::Outcome::RunsElsewhere)
            return std::nullopt;
    }
    std::fprintf(stderr, "pacelet: Pacelet runs already on the data folder %s and cannot be reached: %s\n",
                 qPrintable(Sandbox::home()), qPrintable(why));
    return EXIT_FAILURE;
}

} // namespace

// pacelet [--open-url URL] [--page NAME]: starts the app, or, when an app runs
// already on the same data folder, raises its window and exits. With
// --open-url, a QQ or chat-service callback URL goes to the instance that runs
// already, or is handled by this one once it has launched. With --page (a development
// switch) the tab shell, once it shows, opens a page no control opens.
int main(int argc, char *argv[])
{
    // Before anything takes heap: start-up's first pages are filled at once.
    StartupHeap::fill();
    // A write to a closed socket must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication application(argc, argv);
    // From here SIGTERM, SIGINT and SIGHUP quit as a closed window does
    // (once the event loop runs), so that what is written at quit is written.
    TerminationSignal termination;
    if (!termination.install())
        std::fprintf(stderr, "pacelet: SIGTERM, SIGINT and SIGHUP will end the app without its work at quit\n");
    QApplication::setApplicationName(QStringLiteral("Pacelet"));
    QApplication::setOrganizationName(QStringLiteral("Pacelet"));
    QApplication::setApplicationVersion(QStringLiteral(PACELET_VERSION));

    QCommandLineParser parser;
    const QCommandLineOption openUrl(QStringLiteral("open-url"),
                                     QStringLiteral("Hands a QQ or chat-service callback URL to the app."),
                                     QStringLiteral("URL"));
    parser.addOption(openUrl);
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("Opens a page that no control opens (development)."),
                                  QStringLiteral("NAME"));
    parser.addOption(page);
    parser.parse(QApplication::arguments());
    const QString pageName = parser.value(page);
    if (parser.isSet(page) && !DevelopmentPages::contains(pageName)) {
        std::fprintf(stderr, "pacelet: unknown page \"%s\"; known pages: %s\n", qPrintable(pageName),
                     qPrintable(DevelopmentPages::knownNames().join(QStringLiteral(", "))));
        return 2;
    }
    QUrl url;
    if (parser.isSet(openUrl)) {
        url = QUrl(parser.value(openUrl), QUrl::StrictMode);
        if (!OpenUrlChannel::accepts(url)) {
            std::fprintf(stderr, "pacelet: --open-url takes only the QQ and chat-service callback URLs\n");
            return 2;
        }
    }
    // One app per data folder: a later start hands over to the running one
    // (its URL, or a request to raise its window) and leaves the data alone.
    InstanceLock lock(Sandbox::home());
    if (const std::optional<int> status = handOverOrHold(lock, url))
        return *status;

    Localized::install(&application);
    if (const QString problem = AppDelegate::prepareToLaunch(); !problem.isEmpty()) {
        std::fprintf(stderr, "Pacelet cannot start: %s\n", qPrintable(problem));
        return EXIT_FAILURE;
    }
    AppDelegate delegate;
    // Made before the delegate follows the application's state: at quit the
    // channel stops listening before the delegate's work at quit runs.
    OpenUrlChannel channel;
    // A quit asked by a signal starts now: later starts are not handed over.
    channel.followQuitOf(termination);
    delegate.followApplicationState();
    delegate.applicationDidFinishLaunching();
    // Callback URLs from later starts are listened for once the first frame
    // shows: the channel's socket needs the network module, which the first
    // frame does not. Without the channel the app runs on, but URLs from
    // later starts do not reach it.
    channel.setRaiseHandler([&delegate] { delegate.raiseWindow(); });
    FirstFrameGate::shared().whenOpen(&channel, [&channel, &delegate] {
        if (!channel.listen([&delegate](const QUrl &received) { delegate.openURL(received, QString(), QVariant()); })
            && !channel.errorString().isEmpty())
            std::fprintf(stderr, "pacelet: callback URLs from later starts will not reach this instance: %s\n",
                         qPrintable(channel.errorString()));
    });
    if (!url.isEmpty())
        QTimer::singleShot(0, &delegate, [&delegate, url] { delegate.openURL(url, QString(), QVariant()); });
    if (parser.isSet(page))
        QTimer::singleShot(0, &delegate, [&delegate, pageName] {
            if (!DevelopmentPages::open(delegate.wbTab(), pageName))
                std::fprintf(stderr, "pacelet: --page needs a logged-in user; %s was not opened\n",
                             qPrintable(pageName));
        });
    const int status = QApplication::exec();
    // Background work ends before the delegate and the store it reports to.
    BackgroundQueue::waitForDone();
    return status;
}
