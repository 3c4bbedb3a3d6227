#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CardPlatformSim;

// The platform's control connection on 127.0.0.1, for the stand-ins of the
// payment plugin: each line "paid <number>" marks the pay order of that
// transaction number paid (SimCardBusiness::markPaid) and is answered "ok",
// or "unknown" when no unpaid pay order has that number; any other line is
// answered "unknown". One client at a time, served in order.
class SimCardControl
{
public:
    explicit SimCardControl(CardPlatformSim &platform);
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
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic_bool m_stopping{false};
    std::thread m_thread;
    std::mutex m_clientLock;
    int m_client = -1;
};
