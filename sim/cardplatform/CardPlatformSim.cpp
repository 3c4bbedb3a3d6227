/*
 * Runs the listening side of the simulated card platform and holds the record of what reaches it.
 * listen opens a loopback socket and starts an accept thread, and each accepted socket is handed
 * to SimConnectionThreads to run a SimCardConnection, which reaches handlers, faults and the lock
 * through friend access. Handlers, faults and the recorded traffic sit under m_lock, and every
 * getter returns a copy taken under that lock, so other threads can read it at any time. stop ends
 * the accept thread, closes the socket and then reaps the connection threads.
 */
#include "sim/cardplatform/CardPlatformSim.h"

#include "sim/cardplatform/SimCardConnection.h"
#include "sim/cardplatform/SimCardModules.h"
#include "sim/cardplatform/SimLoopbackListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kBacklog = 8;
constexpr const char *kLoopback = "127.0.0.1";

} // namespace

CardPlatformSim::CardPlatformSim(CardPlatformMaterial material, bool withModules)
    : m_material(std::move(material))
{
    // installAll applies every installer registered with SimCardModules to this platform.
    if (withModules)
        SimCardModules::installAll(*this);
}

CardPlatformSim::~CardPlatformSim()
{
    stop();
}

bool CardPlatformSim::listen(uint16_t port)
{
    // A second listen fails while a socket is open, and material that isValid rejects fails before
    // any socket is made.
    if (m_listener >= 0 || !m_material.isValid())
        return false;
    // The port actually bound is stored in m_port, so port 0 ends up as the free port the system
    // chose.
    m_listener = openLoopbackListener(port, kBacklog, m_port);
    if (m_listener < 0)
        return false;
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void CardPlatformSim::stop()
{
    if (m_listener < 0)
        return;
    // shutdown makes the blocked accept4 in acceptLoop fail, which returns the loop. The thread is
    // joined before close, so it never calls accept on a closed descriptor.
    shutdown(m_listener, SHUT_RDWR);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    close(m_listener);
    m_listener = -1;
    m_connections.reap(true);
}

std::string CardPlatformSim::address() const
{
    return std::string(kLoopback) + ":" + std::to_string(m_port);
}

bool CardPlatformSim::writeConfig(const std::string &directory) const
{
    // This uses m_port, so it belongs after listen; before listen, the configuration names port 0.
    return m_material.write(directory, kLoopback, m_port);
}

void CardPlatformSim::acceptLoop()
{
    for (;;) {
        const int socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            // EINTR and ECONNABORTED are retried. Any other error ends the thread, including the
            // error caused by the shutdown in stop.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        {
            std::lock_guard<std::mutex> locker(m_lock);
            // The count goes up as soon as a socket is accepted, before its thread starts, so
            // connections() counts accepted sockets whether or not they were served.
            ++m_connectionCount;
        }
        // The socket is captured by value, and the connection object is made and run on its own
        // thread.
        m_connections.start(socket, [this, socket] { SimCardConnection(*this, socket).run(); });
    }
}

void CardPlatformSim::dropConnections()
{
    m_connections.shutdownAll();
}

void CardPlatformSim::addHandler(uint16_t code, SimCardHandler handler)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_handlers[code] = std::move(handler);
}

void CardPlatformSim::setScripts(uint16_t code, std::vector<SimCardScript> scripts, SimCardReply final)
{
    // The handler owns the moved scripts and final reply, so every call of this code runs the same
    // scripts and returns a copy of the same reply.
    addHandler(code, [scripts = std::move(scripts), final = std::move(final)](SimCardCall &call) {
        for (const SimCardScript &script : scripts) {
            const auto answer = call.runScript(script);
            if (!answer || !answer->accepts(script))
                return SimCardReply::refused(SimCardStatus::kScriptRejected);
        }
        return final;
    });
}

SimCardHandler CardPlatformSim::handlerFor(uint16_t code) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    const auto found = m_handlers.find(code);
    // The handler is returned by value, so the caller can run it after m_lock is released. An
    // unknown code yields an empty handler.
    return found == m_handlers.end() ? SimCardHandler() : found->second;
}

void CardPlatformSim::setFaults(SimCardFaults faults)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_faults = std::move(faults);
}

std::vector<std::vector<uint8_t>> CardPlatformSim::requests() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_requests;
}

bool CardPlatformSim::waitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> locker(m_lock);
    // The predicate is checked before waiting and after every wake-up, so a count already reached
    // returns true at once. The result is false only when the count is still short after
    // timeoutMs.
    return m_requestArrived.wait_for(locker, std::chrono::milliseconds(timeoutMs),
                                     [&] { return m_requests.size() >= count; });
}

std::vector<SimCardScriptAnswer> CardPlatformSim::scriptAnswers() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_scriptAnswers;
}

std::vector<std::string> CardPlatformSim::rejections() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_rejections;
}

std::vector<int> CardPlatformSim::signIns() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_signIns;
}

int CardPlatformSim::signOuts() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_signOuts;
}

int CardPlatformSim::connections() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_connectionCount;
}

void CardPlatformSim::log(const std::string &text) const
{
    // m_verbose is atomic, so it can be switched while connection threads are logging.
    if (m_verbose)
        std::fprintf(stderr, "pacelet-cardplatform-sim: %s\n", text.c_str());
}
