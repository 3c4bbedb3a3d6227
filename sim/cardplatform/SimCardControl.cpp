#include "sim/cardplatform/SimCardControl.h"

#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/SimLoopbackListener.h"
#include "sim/cardplatform/business/SimCardBusiness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char *kLoopback = "127.0.0.1";
constexpr size_t kMaxLine = 256;
constexpr int kBacklog = 4;

} // namespace

SimCardControl::SimCardControl(CardPlatformSim &platform)
    : m_platform(platform)
{
}

SimCardControl::~SimCardControl()
{
    stop();
}

bool SimCardControl::listen(uint16_t port)
{
    if (m_listener >= 0)
        return false;
    m_listener = openLoopbackListener(port, kBacklog, m_port);
    if (m_listener < 0)
        return false;
    m_stopping = false;
    m_thread = std::thread([this] { acceptLoop(); });
    return true;
}

void SimCardControl::stop()
{
    if (m_listener < 0)
        return;
    m_stopping = true;
    shutdown(m_listener, SHUT_RDWR);
    {
        std::lock_guard<std::mutex> locker(m_clientLock);
        if (m_client >= 0)
            shutdown(m_client, SHUT_RDWR);
    }
    if (m_thread.joinable())
        m_thread.join();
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
    if (line.rfind(verb, 0) != 0 || line.size() == verb.size())
        return "unknown";
    const std::string number = line.substr(verb.size());
    auto state = m_platform.lockState();
    return SimCardBusiness::of(m_platform).markPaid(number) ? "ok" : "unknown";
}

void SimCardControl::acceptLoop()
{
    while (!m_stopping) {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        {
            std::lock_guard<std::mutex> locker(m_clientLock);
            m_client = connection;
        }
        serve(connection);
        {
            std::lock_guard<std::mutex> locker(m_clientLock);
            m_client = -1;
        }
        close(connection);
    }
}

void SimCardControl::serve(int connection)
{
    std::string pending;
    char buffer[128];
    for (;;) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        pending.append(buffer, size_t(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string reply = answer(line) + "\n";
            if (send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
                return;
        }
        // A line longer than any number is not waited for.
        if (pending.size() > kMaxLine)
            return;
    }
}
