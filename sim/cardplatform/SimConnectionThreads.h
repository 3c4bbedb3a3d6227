#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Accepted connections, each served on a thread of its own. A connection's
// socket is closed only here, once its thread has been joined, so a
// descriptor is never reused while another thread may still shut it down.
class SimConnectionThreads
{
public:
    SimConnectionThreads() = default;
    ~SimConnectionThreads() { reap(true); }
    SimConnectionThreads(const SimConnectionThreads &) = delete;
    SimConnectionThreads &operator=(const SimConnectionThreads &) = delete;

    // Serves the socket on a new thread; joins the ones that ended first.
    void start(int socket, std::function<void()> serve);
    // Joins the connections that ended (all of them, shut down first, when
    // `all`) and closes their sockets.
    void reap(bool all);
    // Shuts every connection down without waiting for its thread.
    void shutdownAll();

private:
    struct Connection
    {
        int socket = -1;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::mutex m_lock; // guards m_connections
    std::vector<Connection> m_connections;
};
