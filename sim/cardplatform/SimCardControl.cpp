/*
 * Runs the loopback control port. A listening socket is served by one accept thread, and each
 * client is served on a thread managed by SimConnectionThreads. Each newline-ended line is
 * answered through answer(), which marks a pay order paid under the platform's state lock.
 * listen() starts the accept thread. stop() shuts the listener down so that thread ends, joins it,
 * reaps the client threads and only then closes the socket.
 */
#include "sim/cardplatform/SimCardControl.h"

#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/SimLoopbackListener.h"
#include "sim/cardplatform/business/SimCardBusiness.h"

#include <arpa/inet.h>
#include <cerrno>
#include <sys/time.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char *kLoopback = "127.0.0.1";
constexpr size_t kMaxLine = 256;
constexpr int kBacklog = 4;

} // namespace

SimCardControl::SimCardControl(CardPlatformSim &platform, std::chrono::milliseconds idleTimeout)
    : m_platform(platform)
    , m_idleTimeout(idleTimeout)
{
}

SimCardControl::~SimCardControl()
{
    stop();
}

bool SimCardControl::listen(uint16_t port)
{
    // A second listen while already listening fails.
    if (m_listener >= 0)
        return false;
    m_listener = openLoopbackListener(port, kBacklog, m_port);
    if (m_listener < 0)
        return false;
    m_thread = std::thread([this] { acceptLoop(); });
    return true;
}

void SimCardControl::stop()
{
    if (m_listener < 0)
        return;
    // Shutting the listener down makes accept4 fail with an error other than EINTR, so acceptLoop
    // returns and the join can finish.
    shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    m_clients.reap(true);
    close(m_listener);
    m_listener = -1;
}

std::string SimCardControl::address() const
{
    return std::string(kLoopback) + ":" + std::to_string(m_port);
}

std::string SimCardControl::answer(const std::string &line)
{
    const std::string verb = "paid ";
    // "paid" and "paid " are answered "unknown"; "paid 42" passes the number "42".
    if (line.rfind(verb, 0) != 0 || line.size() == verb.size())
        return "unknown";
    const std::string number = line.substr(verb.size());
    // This is the same state lock that message handlers run under, so a payment never lands in the
    // middle of a handler.
    auto state = m_platform.lockState();
    return SimCardBusiness::of(m_platform).markPaid(number) ? "ok" : "unknown";
}

void SimCardControl::acceptLoop()
{
    for (;;) {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // A client that sends nothing, or reads nothing, is dropped after the
        // idle time-out rather than kept for ever.
        timeval timeout{};
        // 10000 ms becomes 10 s and 0 µs; 1500 ms becomes 1 s and 500000 µs.
        timeout.tv_sec = time_t(m_idleTimeout.count() / 1000);
        timeout.tv_usec = suseconds_t(m_idleTimeout.count() % 1000 * 1000);
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        m_clients.start(connection, [this, connection] { serve(connection); });
    }
}

void SimCardControl::serve(int connection)
{
    std::string pending;
    char buffer[128];
    for (;;) {
        // Nothing within the idle time-out ends the connection as well.
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        // A closed peer (0), an expired receive time-out or any other error ends the client; only
        // EINTR retries.
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            shutdown(connection, SHUT_RDWR);
            return;
        }
        pending.append(buffer, size_t(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // Lines ended by CRLF are accepted as well as bare LF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string reply = answer(line) + "\n";
            if (send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) {
                shutdown(connection, SHUT_RDWR);
                return;
            }
        }
        // A line longer than any number is not waited for.
        if (pending.size() > kMaxLine) {
            shutdown(connection, SHUT_RDWR);
            return;
        }
    }
}
