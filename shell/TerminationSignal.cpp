#include "shell/TerminationSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read on the main thread.
int wakeSockets[2] = {-1, -1};

// A signal the app was started with ignored (nohup, a background job of a
// script) stays ignored: whoever started it chose so.
bool ignoredAtStart(int signal)
{
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

TerminationSignal::TerminationSignal(QObject *parent)
    : QObject(parent)
{
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    for (const int signal : kSignals) {
        if (!ignoredAtStart(signal))
            std::signal(signal, SIG_DFL);
    }
    delete m_notifier; // before the socket it watches goes
    ::close(wakeSockets[0]);
    ::close(wakeSockets[1]);
    wakeSockets[0] = wakeSockets[1] = -1;
}

bool TerminationSignal::install()
{
    if (m_notifier)
        return true;
    // Non-blocking: a burst of signals that fills the socket must not stop
    // the handler (and with it the thread it interrupted) in its write; one
    // byte waiting is enough to quit.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeSockets) != 0)
        return false;
    m_notifier = new QSocketNotifier(wakeSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::received);
    struct sigaction action = {};
    action.sa_handler = &TerminationSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool caught = true;
    for (const int signal : kSignals) {
        if (!ignoredAtStart(signal))
            caught = ::sigaction(signal, &action, nullptr) == 0 && caught;
    }
    return caught;
}

void TerminationSignal::handle(int)
{
    // Only what is safe in a signal handler: one write, errno kept.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeSockets[0], &byte, 1);
    errno = savedErrno;
}

void TerminationSignal::received()
{
    char bytes[64];
    while (::read(wakeSockets[1], bytes, sizeof bytes) > 0) {
    }
    emit quitting();
    QCoreApplication::quit();
}
