/*
 * Serves simulated peripherals to central managers that connect over a QLocalServer, one Session
 * per socket, exchanging JSON lines packed and unpacked by SimBleWire. Incoming bytes are buffered
 * per session, split into messages and dispatched by handle(), which answers with events on the
 * same socket. m_links maps each peripheral id to the socket holding it, and link() sets or clears
 * that entry together with the peripheral's connected flag. Peripheral signals feed back in:
 * notifications go to the holding session, a drop unlinks the peripheral, and advertising or
 * system-hold changes are re-sent to every session.
 */
#include "sim/blehost/SimBleHost.h"

#include "platform/core/Timer.h"

#include "platform/ble/SimBleWire.h"
#include "sim/blehost/SimPeripheral.h"

#include <QJsonArray>
#include <QLocalSocket>
#include <QTextStream>

#include <utility>

SimBleHost::SimBleHost(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &SimBleHost::accept);
}

SimBleHost::~SimBleHost()
{
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        // Signals are blocked before abort so that disconnected cannot call drop(), which would
        // remove entries from m_sessions during this iteration.
        it.key()->blockSignals(true);
        it.key()->abort();
    }
}

bool SimBleHost::listen(const QString &name)
{
    // Removing a leftover socket of the same name first keeps listen from failing after an earlier
    // run ended without cleaning up.
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void SimBleHost::addPeripheral(SimPeripheral *peripheral)
{
    m_peripherals.append(peripheral);
    connect(peripheral, &SimPeripheral::notificationRequested, this,
            [this, peripheral](const QString &characteristic, const QByteArray &value) {
                // A notification from a peripheral no session holds is discarded.
                Session *session = sessionHolding(peripheral->id());
                if (!session)
                    return;
                const QByteArray line = SimBleWire::pack({{"ev", "value"}, {"id", peripheral->id()}, {"char", characteristic},
                                                          {"data", QString::fromLatin1(value.toHex())}});
                // While a write is being handled, notification lines wait in deferred and are sent
                // after the write's "written" event, so the central sees the answer first.
                if (session->writing)
                    session->deferred.append(line);
                else
                    session->socket->write(line);
            });
    connect(peripheral, &SimPeripheral::dropRequested, this, [this, peripheral] {
        link(peripheral, nullptr, QStringLiteral("peripheral dropped the link"), true);
    });
    connect(peripheral, &SimPeripheral::advertisingChanged, this, [this] {
        for (Session &session : m_sessions)
            advertise(session);
    });
    connect(peripheral, &SimPeripheral::systemHoldChanged, this, [this] {
        for (Session &session : m_sessions)
            sendSystemList(session);
    });
}

QList<SimPeripheral *> SimBleHost::peripherals() const
{
    QList<SimPeripheral *> out;
    for (const auto &p : m_peripherals) {
        if (p)
            out.append(p);
    }
    return out;
}

SimPeripheral *SimBleHost::peripheral(const QString &id) const
{
    for (const auto &p : m_peripherals) {
        if (p && p->id() == id)
            return p;
    }
    return nullptr;
}

SimBleHost::Session *SimBleHost::sessionHolding(const QString &peripheralId)
{
    // An unlinked id yields a null socket, and no session is keyed by null, so the result is then
    // nullptr.
    QLocalSocket *socket = m_links.value(peripheralId);
    const auto it = m_sessions.find(socket);
    return it == m_sessions.end() ? nullptr : &it.value();
}

void SimBleHost::setPoweredOn(bool on)
{
    m_poweredOn = on;
    if (!on) {
        // As the phone's stack does, the links end with the power: each
        // manager learns both from the one state report below.
        for (SimPeripheral *p : peripherals())
            link(p, nullptr, QString(), false);
    }
    // Every session receives the new state, whichever way it was switched; the unlinks above send
    // no disconnected events.
    for (Session &session : m_sessions)
        send(session, {{"ev", "state"}, {"state", on ? "poweredOn" : "poweredOff"}});
}

void SimBleHost::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        Session session;
        session.socket = socket;
        ++m_centralsMade;
        m_sessions.insert(socket, session);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    }
}

void SimBleHost::drop(QLocalSocket *socket)
{
    // The central manager went away: its links end with it.
    for (SimPeripheral *p : peripherals()) {
        // Links held by the departing socket end silently, since nobody is left to tell.
        if (m_links.value(p->id()) == socket)
            link(p, nullptr, QString(), false);
    }
    const auto it = m_sessions.find(socket);
    // Pending late connects of this session clear their peripheral's pending flag; their timers
    // later find no session and return.
    for (const QString &id : it != m_sessions.end() ? it->connecting : QSet<QString>()) {
        if (SimPeripheral *p = peripheral(id))
            p->setConnectPending(false);
    }
    m_sessions.remove(socket);
    socket->deleteLater();
}

void SimBleHost::onReadyRead(QLocalSocket *socket)
{
    auto it = m_sessions.find(socket);
    if (it == m_sessions.end())
        return;
    it->buffer += socket->readAll();
    bool overflow = false;
    const QList<QJsonObject> messages = SimBleWire::unpack(it->buffer, &overflow);
    for (const QJsonObject &message : messages) {
        it = m_sessions.find(socket); // a handler may have dropped the session
        if (it == m_sessions.end())
            return;
        handle(it.value(), message);
    }
    // An overflow reported by unpack aborts the socket once the messages already parsed have been
    // handled.
    if (overflow)
        socket->abort();
}

void SimBleHost::send(Session &session, const QJsonObject &event)
{
    session.socket->write(SimBleWire::pack(event));
}

void SimBleHost::sendSystemList(Session &session)
{
    QJsonArray list;
    for (SimPeripheral *p : peripherals()) {
        if (p->isHeldBySystem())
            list.append(QJsonObject{{"id", p->id()}, {"name", p->name()}, {"services", QJsonArray::fromStringList(p->services())}});
    }
    send(session, {{"ev", "system"}, {"peripherals", list}});
}

void SimBleHost::advertise(Session &session)
{
    // Advertising happens only while this session scans and the power is on; each peripheral is
    // advertised at most once per scan, because each "scan" op clears advertised.
    if (!session.scanning || !m_poweredOn)
        return;
    for (SimPeripheral *p : peripherals()) {
        if (!p->isAdvertising() || p->isConnected() || session.advertised.contains(p->id()))
            continue;
        // An empty service list accepts every peripheral; otherwise any listed service must match,
        // case-insensitively, so a scan for "fee7" matches a peripheral offering "FEE7".
        bool offers = session.scanServices.isEmpty();
        for (const QString &service : session.scanServices)
            offers = offers || p->services().contains(service, Qt::CaseInsensitive);
        if (!offers)
            continue;
        session.advertised.insert(p->id());
        send(session, {{"ev", "advert"}, {"id", p->id()}, {"name", p->name()}, {"rssi", p->rssi()},
                       {"mfg", QString::fromLatin1(p->manufacturerData().toHex())}});
    }
}

void SimBleHost::releaseCancels()
{
    // The flag is cleared first, then each held cancel ends its link only if the peripheral still
    // exists and some session still holds it; others are discarded.
    m_holdCancels = false;
    for (const QString &id : std::exchange(m_heldCancels, {})) {
        if (SimPeripheral *held = peripheral(id); held && sessionHolding(id))
            link(held, nullptr, QString(), true);
    }
}

void SimBleHost::link(SimPeripheral *peripheral, Session *session, const QString &error, bool tell)
{
    // With a session the link is recorded and reported; without one the link is cleared, and the
    // former holder hears of it only when tell is set.
    if (session) {
        m_links.insert(peripheral->id(), session->socket);
        peripheral->setConnected(true);
        send(*session, {{"ev", "connected"}, {"id", peripheral->id()}});
        return;
    }
    Session *holder = sessionHolding(peripheral->id());
    m_links.remove(peripheral->id());
    peripheral->setConnected(false);
    if (holder && tell)
        send(*holder, {{"ev", "disconnected"}, {"id", peripheral->id()}, {"error", error}});
}

void SimBleHost::connectLate(SimPeripheral *peripheral, Session &session)
{
    const QString id = peripheral->id();
    session.connecting.insert(id);
    peripheral->setConnectPending(true);
    QLocalSocket *socket = session.socket;
    Timer::singleShot(this, peripheral->connectDelayMs(), [this, socket, id, peripheral = QPointer<SimPeripheral>(peripheral)] {
        const auto it = m_sessions.find(socket);
        // The answer is dropped when the session has gone, the connect was cancelled, or the
        // peripheral was destroyed; a peripheral linked elsewhere meanwhile answers "busy".
        if (it == m_sessions.end() || !it->connecting.remove(id) || !peripheral)
            return;
        peripheral->setConnectPending(false);
        if (peripheral->isConnected())
            send(*it, {{"ev", "connectFailed"}, {"id", id}, {"error", "busy"}});
        else
            link(peripheral, &*it, QString(), true);
    });
}

void SimBleHost::handle(Session &session, const QJsonObject &message)
{
    const QString op = message.value("op").toString();
    const QString id = message.value("id").toString();
    const QString characteristic = message.value("char").toString().toUpper();
    // Every message is journaled, hello included and before the power check; trimmed() removes the
    // trailing spaces left by an empty id or characteristic, so a bare scan reads "scan".
    m_journal.append(QStringList{op, id, characteristic}.join(' ').trimmed());
    if (m_verbose)
        QTextStream(stderr) << "ble-host: " << m_journal.last() << '\n';

    if (op == "hello") {
        send(session, {{"ev", "state"}, {"state", m_poweredOn ? "poweredOn" : "poweredOff"}});
        sendSystemList(session);
        return;
    }
    // While powered off, everything except hello is ignored without any reply.
    if (!m_poweredOn)
        return;
    if (op == "scan") {
        session.scanning = true;
        session.advertised.clear();
        session.scanServices.clear();
        for (const QJsonValue &s : message.value("services").toArray())
            session.scanServices.append(s.toString());
        advertise(session);
        return;
    }
    if (op == "stopScan") {
        session.scanning = false;
        return;
    }
    SimPeripheral *p = peripheral(id);
    const bool ours = p && m_links.value(id) == session.socket;
    if (op == "connect") {
        // An unknown id fails, a peripheral held by another session is busy, a delayed one waits
        // in connectLate, a free one is linked, and one already held here is simply reported
        // connected again.
        if (!p || (p->isConnected() && !ours))
            send(session, {{"ev", "connectFailed"}, {"id", id}, {"error", p ? "busy" : "unknown peripheral"}});
        else if (!ours && p->connectDelayMs() > 0)
            connectLate(p, session);
        else if (!ours)
            link(p, &session, QString(), true);
        else
            send(session, {{"ev", "connected"}, {"id", id}});
        return;
    }
    // A connect not yet answered ends with its cancel, unanswered.
    if (op == "cancel" && session.connecting.remove(id)) {
        if (p)
            p->setConnectPending(false);
        return;
    }
    // Operations on a peripheral this session does not hold get no reply, except a write, which is
    // answered "not connected".
    if (!ours) {
        if (op == "write")
            send(session, {{"ev", "written"}, {"id", id}, {"char", characteristic}, {"error", "not connected"}});
        return;
    }
    if (op == "cancel") {
        // While cancels are held, the link stays until releaseCancels().
        if (m_holdCancels)
            m_heldCancels.append(p->id());
        else
            link(p, nullptr, QString(), true);
    } else if (op == "discoverServices") {
        QStringList wanted;
        for (const QJsonValue &s : message.value("uuids").toArray())
            wanted.append(s.toString().toUpper());
        QStringList found;
        for (const QString &service : p->services()) {
            // An empty request returns every service; otherwise requested uuids are upper-cased
            // and compared exactly with the peripheral's list.
            if (wanted.isEmpty() || wanted.contains(service))
                found.append(service);
        }
        send(session, {{"ev", "services"}, {"id", id}, {"uuids", QJsonArray::fromStringList(found)}});
    } else if (op == "discoverCharacteristics") {
        const QString service = message.value("service").toString().toUpper();
        QJsonObject event{{"ev", "characteristics"}, {"id", id}, {"service", service},
                          {"uuids", QJsonArray::fromStringList(p->gatt().value(service))}};
        // An unknown service is still answered, with an empty uuid list plus the error.
        if (!p->gatt().contains(service))
            event.insert("error", "no such service");
        send(session, event);
    } else if (op == "read") {
        send(session, {{"ev", "value"}, {"id", id}, {"char", characteristic},
                       {"data", QString::fromLatin1(p->onRead(characteristic).toHex())}});
    } else if (op == "write") {
        // Setting writing makes notifications raised inside onWrite wait in deferred.
        session.writing = true;
        const QString error = p->onWrite(characteristic, QByteArray::fromHex(message.value("data").toString().toLatin1()));
        // The write may have dropped the link and with it the session entry.
        const auto it = m_sessions.find(session.socket);
        if (it == m_sessions.end())
            return;
        it->writing = false;
        // Only a failed write loses its characteristic name; a successful one always carries it.
        const bool anonymous = m_anonymousWriteErrors && !error.isEmpty();
        send(it.value(), {{"ev", "written"}, {"id", id}, {"char", anonymous ? QString() : characteristic}, {"error", error}});
        for (const QByteArray &line : std::as_const(it->deferred))
            it->socket->write(line);
        it->deferred.clear();
    } else if (op == "notify") {
        const bool on = message.value("on").toBool();
        p->setSubscribed(characteristic, on);
        send(session, {{"ev", "notifyState"}, {"id", id}, {"char", characteristic}, {"on", on}});
    }
}
