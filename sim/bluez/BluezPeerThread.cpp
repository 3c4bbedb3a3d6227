#include "sim/bluez/BluezPeerThread.h"

#include "sim/bluez/BluezPeer.h"
#include "sim/bluez/BluezTypes.h"
#include "sim/bluez/PrivateDBusDaemon.h"

#include <QMetaObject>

BluezPeerThread::BluezPeerThread(const QString &busAddress)
{
    // Before the peer's thread runs, so the types are ready on one thread.
    Bluez::registerTypes();
    m_thread.setObjectName(QStringLiteral("bluez-peer"));
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_context,
        [this, busAddress] {
            m_peer = new BluezPeer(m_context);
            m_peer->attach(busAddress, &m_error);
        },
        Qt::BlockingQueuedConnection);
}

BluezPeerThread::~BluezPeerThread()
{
    // The peer, its peripherals and its bus connection end on their thread.
    QMetaObject::invokeMethod(m_context, [this] { delete m_peer; }, Qt::BlockingQueuedConnection);
    m_context->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

void BluezPeerThread::run(const std::function<void(BluezPeer &)> &work)
{
    QMetaObject::invokeMethod(m_context, [this, &work] { work(*m_peer); }, Qt::BlockingQueuedConnection);
}

QString BluezPeerThread::usePrivateSystemBus(QString *error)
{
    const QString bus = PrivateDBusDaemon::processSystemBus(error);
    // Qt takes BlueZ's D-Bus path for LE without asking the daemon's binary.
    if (!bus.isEmpty())
        qputenv("BLUETOOTH_FORCE_DBUS_LE_VERSION", "5.42");
    return bus;
}

std::unique_ptr<BluezPeerThread> BluezPeerThread::onPrivateSystemBus(QString *error)
{
    const QString bus = usePrivateSystemBus(error);
    if (bus.isEmpty())
        return nullptr;
    auto peer = std::make_unique<BluezPeerThread>(bus);
    if (!peer->isAttached()) {
        if (error)
            *error = peer->error();
        return nullptr;
    }
    return peer;
}
