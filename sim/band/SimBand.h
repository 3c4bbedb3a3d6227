#pragma once

#include "sim/band/BandAlarmTable.h"
#include "sim/band/BandFrames.h"
#include "sim/band/SimSecureElement.h"
#include "sim/band/SimFirmwareReceiver.h"
#include "sim/blehost/SimPeripheral.h"

#include <QDateTime>
#include <QTimer>

#include <functional>

// The band's side of the link: it advertises its MAC at the end of its
// manufacturer data, offers service FFF0, sends the authentication and init
// requests, its version report and link ready when the app subscribes,
// answers a sync start with its step records in acknowledged batches and
// closes with sync done; it answers the control commands (bind, alarms).
// Fault switches make it misbehave the ways a real band can.
class SimBand : public SimPeripheral
{
    Q_OBJECT
public:
    struct Config
    {
        QString name = QStringLiteral("Q7R");
        QString mac = QStringLiteral("F4A1B2C3D4E5"); // upper-case hex, 12 digits
        QByteArray modelCode = "VT9";
        qint16 firmwareVersion = 12;
        quint8 battery = 87;
        bool alarmOn = true;
        quint8 alarmHour = 7;
        quint8 alarmMinute = 30;
        int rssi = -52;
        int connectDelayMs = 0;      // how long a connect takes to be answered (setConnectDelayMs in process)
        int days = 3;                // days of records held at the first sync
        int recordsPerPacket = 40;
        bool useV1Records = false;   // send type 5 packets instead of type 13
        int notifyChunk = 20;        // bytes per notification; 0 sends each frame whole
        int packetDelayMs = 0;       // pause before each record packet
        bool holdPackets = false;    // the record packet after an acknowledged one waits for
                                     // releasePackets() (a sync caught mid-run)
        int bindAnswer = 1;          // the key press: 0 refused, 1 accepted, 2 timed out, -1 none
        int keyPressDelayMs = 0;     // how long after the bind request the answer comes
        // Faults.
        int dropAfterPackets = -1;   // drop the link after this many acknowledged packets
        int loseAckOfPacket = -1;    // drop the link on this packet's acknowledgement (1 = first)
                                     // before recording it, so the packet is sent again
        bool strayFrames = false;    // hostile frames before each record packet
        int cutPacket = -1;          // this record packet (1 = first sent) goes out cut short:
        int cutKeepBytes = 20;       // only its first bytes, the rest never comes
        int resendAfterMs = -1;      // a record packet still unacknowledged after this long is
                                     // sent again whole (on the app's Timer, so tests advance it)
        bool silent = false;         // never answers anything
        int dropAfterPieces = -1;    // drop the link once, when this many firmware pieces of a
                                     // transfer have arrived (1 = the first)
        SimFirmwareReceiver::Options firmware; // how it asks for an offered image
        // The card channel on FFF6 and the secure element behind it.
        SimSecureElement::Config secureElement;
        bool cardNoReady = false;     // no card-ready frame when FFF6 is subscribed
        int cardReadyDelayMs = 0;     // the card-ready frame comes this late (on the app's Timer),
                                      // if FFF6 is still subscribed then
        bool cardSilent = false;      // APDUs get no reply
        int cardReplyDelayMs = 0;     // replies come this late (on the app's Timer)
        bool cardDropMidApdu = false; // the link drops when an APDU arrives
        int cardLongReply = 0;        // replies are padded to this many bytes (beyond 258)
        bool cardLateCopies = false;  // each reply is sent again late: just before the next one
        QByteArray cardDropOnCommand;    // the link drops when an APDU with this head arrives
        QByteArray cardDropAfterCommand; // ... or once the card has carried it out, before the reply
        std::function<void(const QByteArray &apdu)> onCardCommand; // in process: each APDU as it arrives
    };

    explicit SimBand(const Config &config, QObject *parent = nullptr);

    Config &config() { return m_config; }
    // Replaces the records the band holds (the generator's are used otherwise).
    void setRecords(const QList<BandRecord> &records);
    QList<BandRecord> heldRecords() const { return m_records; }
    // Records acknowledged by the app so far (the band may drop them).
    int acknowledgedRecords() const { return m_acknowledged; }
    BandAlarmTable &alarmTable() { return m_alarmTable; }
    bool screenLight() const { return m_screenLight; }
    bool callNotify() const { return m_callNotify; }
    bool pairingClosed() const { return m_pairingClosed; }
    // Every frame the app wrote, as hexadecimal text, in order.
    QStringList received() const { return m_received; }
    // The time and zone the last sync start carried.
    qint64 phoneTime() const { return m_phoneTime; }
    int phoneZoneHours() const { return m_phoneZone; }
    // Protocol mistakes of the app that the band noticed.
    QStringList complaints() const { return m_complaints + m_firmware.complaints(); }
    SimFirmwareReceiver &firmware() { return m_firmware; }
    SimSecureElement &secureElement() { return m_secureElement; }
    // Whether the app opened the card channel (card-ready sent, not closed).
    bool cardChannelOpen() const { return m_cardOpen; }

    // Record packets sent, resends and cut ones included.
    int packetsSent() const { return m_packetsSent; }
    // Sends a frame as it is (tests inject hostile or odd bytes).
    void sendRaw(const QByteArray &bytes);
    // Whether a record packet waits for releasePackets(); the release sends it.
    bool packetHeld() const { return m_packetHeld; }
    void releasePackets();

    QString onWrite(const QString &characteristic, const QByteArray &value) override;
    QByteArray onRead(const QString &characteristic) override;
    void onSubscriptionChanged(const QString &characteristic, bool subscribed) override;
    void onDisconnected() override;

    static QByteArray manufacturerDataFor(const QString &mac);

private:
    enum class Phase { Idle, AwaitAuth, AwaitInit, AwaitVersionAnswer, Ready, Syncing, AwaitDoneAck };

    void send(const QByteArray &frame);
    void handleFrame(const QByteArray &frame);
    // Joins one characteristic's written pieces into frames by the head's length.
    void reassemble(QByteArray &incoming, const QByteArray &value, void (SimBand::*handle)(const QByteArray &));
    void handleCardFrame(const QByteArray &frame);
    void sendCard(const QByteArray &frame);
    void handleData(const BandFrames::Head &head, const QByteArray &body);
    void handleControl(const QByteArray &body);
    void startSync(const QByteArray &body);
    void sendNextPacket();
    void sendStray();
    void sendPacket(const QByteArray &frame);
    quint16 nextSequence() { return ++m_sequence; }
    void loadRecords();

    Config m_config;
    Phase m_phase = Phase::Idle;
    quint16 m_sequence = 0;
    QByteArray m_incoming;
    QByteArray m_cardIncoming;
    QByteArray m_lastCardReply;
    SimSecureElement m_secureElement;
    bool m_cardOpen = false;
    QList<BandRecord> m_records;
    bool m_recordsSet = false;
    qint64 m_syncedUpTo = 0;      // end of the last acknowledged record
    QList<BandRecord> m_pending;  // records of the running sync
    int m_sentInSync = 0;
    int m_totalInSync = 0;
    int m_packetsAcked = 0;
    int m_packetsSent = 0;
    int m_acknowledged = 0;
    quint16 m_awaitedSequence = 0;
    int m_awaitedCount = 0;
    BandAlarmTable m_alarmTable;
    bool m_screenLight = false;
    bool m_callNotify = false;
    bool m_pairingClosed = false;
    QStringList m_received;
    QStringList m_complaints;
    qint64 m_phoneTime = 0;
    int m_phoneZone = 0;
    SimFirmwareReceiver m_firmware;
    int m_piecesThisTransfer = 0;
    bool m_packetHeld = false;
};
