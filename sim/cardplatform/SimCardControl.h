#pragma once

#include "sim/cardplatform/SimConnectionThreads.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

class CardPlatformSim;

// The platform's control connection on 127.0.0.1, for the stand-ins of the
// payment plugin: each line "paid <number>" marks the pay order of that
// transaction number paid (SimCardBusiness::markPaid) and is answered "ok",
// or "unknown" when no unpaid pay order has that number; any other line is
// answered "unknown". Each client is served on a thread of its own, so an
// idle one holds up no payment; a client that sends nothing for the idle
// time-out is dropped.
class SimCardControl
{
public:
    static constexpr std::chrono::milliseconds kIdleTimeout{10000};

    explicit SimCardControl(CardPlatformSim &platform, std::chrono::milliseconds idleTimeout = kIdleTimeout);
    ~SimCardControl();
    SimCardControl(const SimCardControl &) = delete;
    SimCardControl &operator=(const SimCardControl &) = delete;

    // Port 0: a free one. False when that fails.
    bool listen(uint16_t port = 0);
    void stop();
    uint16_t port() const { return m_port; }
    std::string address() const;

    // The answer to one line, as the connection gives it.
    std::string answer(const std::string &line);

private:
    void acceptLoop();
    void serve(int connection);

    CardPlatformSim &m_platform;
    const std::chrono::milliseconds m_idleTimeout;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    SimConnectionThreads m_clients;
};
