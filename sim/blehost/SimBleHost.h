#pragma once

#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QPointer>
#include <QSet>

class QLocalSocket;
class SimPeripheral;

// Carries simulated peripherals to the app's central over a local socket
// (the SimBleWire line protocol). Each connection is one central manager of
// the app; a peripheral is linked to at most one of them at a time.
class SimBleHost : public QObject
{
    Q_OBJECT
public:
    explicit SimBleHost(QObject *parent = nullptr);
    ~SimBleHost() override;

    // Listens on `name` (a local socket name or path); an old socket file of
    // the same name is removed first.
    bool listen(const QString &name);
    QString serverName() const { return m_server.fullServerName(); }

    void addPeripheral(SimPeripheral *peripheral);
    QList<SimPeripheral *> peripherals() const;

    bool isPoweredOn() const { return m_poweredOn; }
    // Bluetooth switched off drops every link and tells every manager.
    void setPoweredOn(bool on);

    // A stalled band: while held, a central's cancel of a link takes effect
    // only at releaseCancels(), as a real link ends only when its
    // supervision time runs out.
    void holdCancels(bool held) { m_holdCancels = held; }
    // How many central managers connected so far (a central makes a new
    // one after a power-off, as its owner asks again).
    int centralsMade() const { return m_centralsMade; }
    void releaseCancels();

    // Every operation that reached the host, as "op id char" lines, for tests.
    QStringList journal() const { return m_journal; }
    void setVerbose(bool verbose) { m_verbose = verbose; }
    // Reports failed writes without naming the characteristic, as Qt
    // Bluetooth's service errors do.
    void setAnonymousWriteErrors(bool anonymous) { m_anonymousWriteErrors = anonymous; }

private:
    struct Session
    {
        QLocalSocket *socket = nullptr;
        QByteArray buffer;
        bool scanning = false;
        QStringList scanServices;
        QSet<QString> advertised;
        bool writing = false;
        QList<QByteArray> deferred; // notifications raised inside a write
        QSet<QString> connecting;   // connects not yet answered (a late-answering peripheral)
    };

    void accept();
    void onReadyRead(QLocalSocket *socket);
    void handle(Session &session, const QJsonObject &message);
    void send(Session &session, const QJsonObject &event);
    void sendSystemList(Session &session);
    void advertise(Session &session);
    void link(SimPeripheral *peripheral, Session *session, const QString &error, bool tell);
    // Answers a connect once the peripheral's connect delay has passed,
    // unless the manager cancelled it or went meanwhile.
    void connectLate(SimPeripheral *peripheral, Session &session);
    Session *sessionHolding(const QString &peripheralId);
    SimPeripheral *peripheral(const QString &id) const;
    void drop(QLocalSocket *socket);

    QLocalServer m_server;
    QHash<QLocalSocket *, Session> m_sessions;
    QHash<QString, QLocalSocket *> m_links; // peripheral id -> holding session
    QList<QPointer<SimPeripheral>> m_peripherals;
    bool m_poweredOn = true;
    bool m_verbose = false;
    bool m_anonymousWriteErrors = false;
    bool m_holdCancels = false;
    int m_centralsMade = 0;
    QStringList m_heldCancels; // peripheral ids
    QStringList m_journal;
};
