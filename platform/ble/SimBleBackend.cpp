/*
 * Turns BleBackend calls into one-line JSON messages on a local socket and turns the host's event
 * lines back into the backend's signals. Incoming bytes gather in m_buffer, SimBleWire::unpack
 * cuts out the complete lines, and handle dispatches each event by its "ev" field. Three local
 * mirrors answer the synchronous questions without a round trip: m_state for power, m_states for
 * links this central asked for, and m_held for what the host last said the phone holds. Messages
 * are sent only while the socket is connected; anything asked before that is dropped, not queued.
 */
#include "platform/ble/SimBleBackend.h"

#include "platform/ble/SimBleWire.h"
#include "platform/net/NetworkModule.h"
#include "platform/net/StreamSocket.h"

#include <QJsonArray>
#include <QTimer>

namespace {

// A value that is not an array gives an empty list, and an item that is not a string gives an
// empty string.
QStringList toList(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &item : value.toArray())
        out.append(item.toString());
    return out;
}

} // namespace

SimBleBackend::SimBleBackend(const QString &socketName, QObject *parent)
    : BleBackend(parent)
    , m_socket(NetworkModule::shared().backend().makeLocalSocket(socketName, this))
{
    // Every read may hold part of a line, several lines, or both, so onReadyRead buffers before
    // parsing.
    connect(m_socket, &StreamSocket::readyRead, this, &SimBleBackend::onReadyRead);
    // The first message after connecting, since send drops anything asked while the socket was not
    // connected.
    connect(m_socket, &StreamSocket::connected, this, [this] { send({{"op", "hello"}}); });
    // No host, or a host that went away, looks like Bluetooth switched off.
    connect(m_socket, &StreamSocket::errorOccurred, this, [this] { setState(ManagerState::PoweredOff); });
    // Unlike an error, which only sets the power state, a closed host also ends every link with
    // "host closed".
    connect(m_socket, &StreamSocket::disconnected, this, [this] { powerOff(QStringLiteral("host closed")); });
    // On the next turn, as a Bluetooth manager reports its state: a socket
    // with no host fails at once, and a central still making this manager
    // would miss that Bluetooth reads off. It would keep the manager and
    // never try the socket again; hearing it, it drops the manager and the
    // next start tries the socket anew.
    QTimer::singleShot(0, this, [this] { m_socket->open(); });
}

SimBleBackend::~SimBleBackend()
{
    // Blocked first, so the abort below runs none of the handlers above on a backend being
    // destroyed.
    m_socket->blockSignals(true);
    m_socket->abort();
}

void SimBleBackend::send(const QJsonObject &message)
{
    // No queue: a message asked for while unconnected is gone, and no signal says so.
    if (m_socket->isConnected())
        m_socket->write(SimBleWire::pack(message));
}

void SimBleBackend::setState(ManagerState state)
{
    // A repeated state emits nothing, so repeated socket errors give one stateChanged.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void SimBleBackend::powerOff(const QString &why)
{
    // Every link ends with the power, and both are told in one turn: a
    // central that drops its manager on the next turn after a link ends
    // still hears that Bluetooth went off.
    const auto states = m_states;
    // Iterating a copy keeps the loop valid while m_states is written and while slots reached by
    // the signal call back into this backend.
    for (auto it = states.begin(); it != states.end(); ++it) {
        // Links still Connecting end here too, with peripheralDisconnected rather than
        // peripheralConnectFailed.
        if (it.value() != PeripheralState::Disconnected) {
            m_states[it.key()] = PeripheralState::Disconnected;
            emit peripheralDisconnected(it.key(), why);
        }
    }
    // After the links, so listeners hear each disconnection before the power goes off.
    setState(ManagerState::PoweredOff);
}

void SimBleBackend::onReadyRead()
{
    m_buffer += m_socket->readAll();
    bool overflow = false;
    const QList<QJsonObject> events = SimBleWire::unpack(m_buffer, &overflow);
    for (const QJsonObject &event : events)
        handle(event);
    // Events from lines already complete are handled before the connection is dropped.
    if (overflow)
        m_socket->abort();
}

void SimBleBackend::handle(const QJsonObject &event)
{
    const QString ev = event.value("ev").toString();
    const QString id = event.value("id").toString();
    const QString error = event.value("error").toString();
    // Any other value, or none, counts as off and ends every link.
    if (ev == "state") {
        if (event.value("state").toString() == "poweredOn")
            setState(ManagerState::PoweredOn);
        else
            powerOff(QStringLiteral("powered off"));
    } else if (ev == "system") {
        // Each "system" event replaces the whole list: a peripheral left out of the latest one is
        // no longer held.
        m_held.clear();
        for (const QJsonValue &item : event.value("peripherals").toArray()) {
            const QJsonObject p = item.toObject();
            m_held.insert(p.value("id").toString(), Held{p.value("name").toString(), toList(p.value("services"))});
        }
    } else if (ev == "advert") {
        // Manufacturer data arrives as hex, so "mfg":"0a1b" becomes the two bytes 0x0a 0x1b; a
        // missing rssi reads 0.
        emit peripheralDiscovered(Advertisement{id, event.value("name").toString(), event.value("rssi").toInt(),
                                                QByteArray::fromHex(event.value("mfg").toString().toLatin1())});
    } else if (ev == "connected") {
        // The state is set before the signal, so a slot asking peripheralState already sees
        // Connected.
        m_states[id] = PeripheralState::Connected;
        emit peripheralConnected(id);
    } else if (ev == "connectFailed") {
        m_states[id] = PeripheralState::Disconnected;
        emit peripheralConnectFailed(id, error);
    } else if (ev == "disconnected") {
        m_states[id] = PeripheralState::Disconnected;
        emit peripheralDisconnected(id, error);
    } else if (ev == "services") {
        emit servicesDiscovered(id, toList(event.value("uuids")), error);
    } else if (ev == "characteristics") {
        emit characteristicsDiscovered(id, event.value("service").toString(), toList(event.value("uuids")), error);
    } else if (ev == "value") {
        emit valueUpdated(id, event.value("char").toString(), QByteArray::fromHex(event.value("data").toString().toLatin1()));
    } else if (ev == "written") {
        emit valueWritten(id, event.value("char").toString(), error);
    } else if (ev == "notifyState") {
        emit notifyStateUpdated(id, event.value("char").toString(), event.value("on").toBool(), error);
    }
}

void SimBleBackend::scanForPeripherals(const QStringList &serviceUuids)
{
    send({{"op", "scan"}, {"services", QJsonArray::fromStringList(serviceUuids)}});
}

void SimBleBackend::stopScan() { send({{"op", "stopScan"}}); }

// Two passes: first the links this central has Connected, listed whatever their services, then the
// held peripherals not already listed, filtered by service. Example: host holds A (service X) and
// B (service Y), and B is connected here; asking for X gives B Connected, then A Disconnected.
QList<BleBackend::Peripheral> SimBleBackend::retrieveConnectedPeripherals(const QString &serviceUuid) const
{
    QList<Peripheral> out;
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        if (it.value() == PeripheralState::Connected)
            out.append(Peripheral{it.key(), m_held.value(it.key()).name, it.value()});
    }
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        const bool ours = m_states.value(it.key(), PeripheralState::Disconnected) == PeripheralState::Connected;
        // An empty service matches every held peripheral; UUIDs compare case-insensitively.
        if (!ours && (serviceUuid.isEmpty() || it->services.contains(serviceUuid, Qt::CaseInsensitive)))
            out.append(Peripheral{it.key(), it->name, PeripheralState::Disconnected});
    }
    return out;
}

BleBackend::PeripheralState SimBleBackend::peripheralState(const QString &peripheralId) const
{
    // An id never seen reads as Disconnected.
    return m_states.value(peripheralId, PeripheralState::Disconnected);
}

void SimBleBackend::connectPeripheral(const QString &peripheralId)
{
    // Connecting at once; a "connected" or "connectFailed" event, or power going off, settles it.
    m_states[peripheralId] = PeripheralState::Connecting;
    send({{"op", "connect"}, {"id", peripheralId}});
}

void SimBleBackend::cancelPeripheralConnection(const QString &peripheralId)
{
    // The local state stays as it is until the host answers with "disconnected".
    send({{"op", "cancel"}, {"id", peripheralId}});
}

void SimBleBackend::discoverServices(const QString &peripheralId, const QStringList &serviceUuids)
{
    send({{"op", "discoverServices"}, {"id", peripheralId}, {"uuids", QJsonArray::fromStringList(serviceUuids)}});
}

void SimBleBackend::discoverCharacteristics(const QString &peripheralId, const QString &serviceUuid)
{
    send({{"op", "discoverCharacteristics"}, {"id", peripheralId}, {"service", serviceUuid}});
}

void SimBleBackend::readValue(const QString &peripheralId, const QString &characteristic)
{
    send({{"op", "read"}, {"id", peripheralId}, {"char", characteristic}});
}

void SimBleBackend::writeValue(const QString &peripheralId, const QString &characteristic, const QByteArray &value)
{
    // Bytes travel as lower-case hex, so 0x01 0xff is sent as "01ff".
    send({{"op", "write"}, {"id", peripheralId}, {"char", characteristic}, {"data", QString::fromLatin1(value.toHex())}});
}

void SimBleBackend::setNotifyValue(const QString &peripheralId, const QString &characteristic, bool enabled)
{
    send({{"op", "notify"}, {"id", peripheralId}, {"char", characteristic}, {"on", enabled}});
}
