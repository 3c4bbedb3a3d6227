#pragma once

#include <QSemaphore>
#include <QThread>
#include <QUrl>

#include <atomic>

// A hostile host: it answers one request with a chunked body that never
// ends, from a thread of its own so that it writes as fast as the client
// takes the bytes, and counts what it got out to the client's side of the
// connection. It gives up after `giveUpBytes`, so a client that never stops
// cannot keep a test running.
class EndlessChunkedPeer : public QThread
{
public:
    explicit EndlessChunkedPeer(qint64 giveUpBytes = 256 * 1024 * 1024);
    ~EndlessChunkedPeer() override;

    // Starts the thread and waits until it listens; false when it cannot.
    bool listen();
    QUrl url() const;
    qint64 sent() const { return m_sent; }

protected:
    void run() override;

private:
    const qint64 m_giveUpBytes;
    std::atomic<int> m_port = 0;
    QSemaphore m_listening;
    std::atomic<qint64> m_sent = 0;
    std::atomic<bool> m_stop = false;
};
