#pragma once

#include "sim/cardplatform/CardPlatformMaterial.h"
#include "sim/cardplatform/SimCardCall.h"
#include "sim/cardplatform/SimCardFaults.h"
#include "sim/cardplatform/SimCardReply.h"
#include "sim/cardplatform/SimCardSignIn.h"
#include "sim/cardplatform/SimConnectionThreads.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

// The card operator's platform on loopback TCP: reads frames (finding heads
// again after stray bytes), checks every packet (marker, control, CRC or
// MAC, counter, session), answers sign-in, sign-out and messages, and runs
// card-script loops. Each connection is served on a thread of its own;
// message handlers run one at a time under the state lock.
//
// Handlers are keyed by message code. A group of them (users, orders) lives
// in a file of its own that registers an installer with SimCardModules; every
// platform made afterwards installs it. An unknown code is answered 00 01.
class CardPlatformSim
{
public:
    explicit CardPlatformSim(CardPlatformMaterial material = CardPlatformMaterial::generate(), bool withModules = true);
    ~CardPlatformSim();
    CardPlatformSim(const CardPlatformSim &) = delete;
    CardPlatformSim &operator=(const CardPlatformSim &) = delete;

    // Listens on 127.0.0.1 (port 0: a free one). False when that fails.
    bool listen(uint16_t port = 0);
    void stop();
    uint16_t port() const { return m_port; }
    std::string address() const;
    const CardPlatformMaterial &material() const { return m_material; }
    // The card client's configuration naming this platform, and its key file.
    bool writeConfig(const std::string &directory) const;

    // A handler replaces the one before it for the same code.
    void addHandler(uint16_t code, SimCardHandler handler);
    // The message with this code runs the scripts one after the other, each
    // answer checked (a rejected one ends the call with kScriptRejected),
    // then gets the final reply.
    void setScripts(uint16_t code, std::vector<SimCardScript> scripts, SimCardReply final = SimCardReply::done());
    void setFaults(SimCardFaults faults);
    // Ends every open connection now.
    void dropConnections();
    void setVerbose(bool verbose) { m_verbose = verbose; }

    // What arrived, in order: message bodies (script answers included),
    // checked script answers, and the packets refused, each with its reason.
    std::vector<std::vector<uint8_t>> requests() const;
    // Waits until so many message bodies have arrived; false after the time-out.
    bool waitForRequests(size_t count, int timeoutMs) const;
    std::vector<SimCardScriptAnswer> scriptAnswers() const;
    std::vector<std::string> rejections() const;
    // The key index of every sign-in that reached the platform.
    std::vector<int> signIns() const;
    int signOuts() const;
    int connections() const;

    // State a handler group keeps per platform, made on first use.
    template <typename T>
    T &extension()
    {
        std::lock_guard<std::mutex> locker(m_lock);
        std::shared_ptr<void> &slot = m_extensions[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *std::static_pointer_cast<T>(slot);
    }
    // Handlers run while this lock is held; a test that reads their state takes it too.
    std::unique_lock<std::mutex> lockState() { return std::unique_lock<std::mutex>(m_stateLock); }

private:
    friend class SimCardConnection;

    void acceptLoop();
    void log(const std::string &text) const;

    // Used by the connections.
    SimCardHandler handlerFor(uint16_t code) const;
    SimCardFaults &faults() { return m_faults; }
    std::mutex &lock() const { return m_lock; }

    CardPlatformMaterial m_material;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_acceptThread;
    SimConnectionThreads m_connections;
    std::atomic<bool> m_verbose{false};

    mutable std::mutex m_lock; // guards everything below
    std::mutex m_stateLock;
    std::map<uint16_t, SimCardHandler> m_handlers;
    std::map<uint32_t, SimCardSession> m_sessions;
    SimCardFaults m_faults;
    std::vector<std::vector<uint8_t>> m_requests;
    mutable std::condition_variable m_requestArrived;
    std::vector<SimCardScriptAnswer> m_scriptAnswers;
    std::vector<std::string> m_rejections;
    std::vector<int> m_signIns;
    int m_signOuts = 0;
    int m_connectionCount = 0;
    std::map<std::type_index, std::shared_ptr<void>> m_extensions;
};
