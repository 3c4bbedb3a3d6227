/*
 * Keeps each accepted socket with the thread serving it and a done flag that the thread sets when
 * serve() returns. start, reap and shutdownAll share that list under m_lock.
 */
#include "sim/cardplatform/SimConnectionThreads.h"

#include <sys/socket.h>
#include <unistd.h>

void SimConnectionThreads::start(int socket, std::function<void()> serve)
{
    // Ended connections are joined before a new one is added, so finished threads do not pile up.
    reap(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard<std::mutex> locker(m_lock);
    m_connections.push_back({socket, std::thread([serve = std::move(serve), done] {
                                 serve();
                                 *done = true;
                             }),
                             done});
}

void SimConnectionThreads::reap(bool all)
{
    // Joins and closes run after the lock is released, so waiting on a thread does not block start
    // or shutdownAll on other threads.
    std::vector<Connection> finished;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            // Shutting the socket down first makes a serve call that is blocked on it return, so
            // the join below can finish.
            if (all)
                shutdown(it->socket, SHUT_RDWR);
            if (all || *it->done) {
                finished.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Connection &connection : finished) {
        connection.thread.join();
        close(connection.socket);
    }
}

void SimConnectionThreads::shutdownAll()
{
    std::lock_guard<std::mutex> locker(m_lock);
    for (const Connection &connection : m_connections)
        shutdown(connection.socket, SHUT_RDWR);
}
