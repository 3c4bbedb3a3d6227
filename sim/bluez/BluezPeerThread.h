#pragma once

#include <QString>
#include <QThread>

#include <functional>

class BluezPeer;

// A BluezPeer on a thread of its own, for a process that also runs Qt
// Bluetooth: Qt's BlueZ backend waits for some answers with its thread
// blocked, so the peer cannot share that thread. Everything that touches the
// peer or its peripherals goes through run().
class BluezPeerThread
{
public:
    explicit BluezPeerThread(const QString &busAddress);
    ~BluezPeerThread();

    BluezPeerThread(const BluezPeerThread &) = delete;
    BluezPeerThread &operator=(const BluezPeerThread &) = delete;

    bool isAttached() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Runs `work` on the peer's thread and returns when it is done.
    void run(const std::function<void(BluezPeer &)> &work);

private:
    QThread m_thread;
    QObject *m_context = nullptr;
    BluezPeer *m_peer = nullptr;
    QString m_error;
};
