#pragma once

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class BluezPeer;

// A BluezPeer on a thread of its own, for a process that also runs Qt
// Bluetooth: Qt's BlueZ backend waits for some answers with its thread
// blocked, so the peer cannot share that thread. Everything that touches the
// peer or its peripherals goes through run().
class BluezPeerThread
{
public:
    explicit BluezPeerThread(const QString &busAddress);

    // A peer on this process's private system bus (PrivateDBusDaemon), with
    // Qt Bluetooth told to take its BlueZ D-Bus path; null, with `error` set,
    // when the bus or the peer cannot start.
    static std::unique_ptr<BluezPeerThread> onPrivateSystemBus(QString *error);
    // Points this process's Qt Bluetooth at its private system bus.
    static QString usePrivateSystemBus(QString *error);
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
