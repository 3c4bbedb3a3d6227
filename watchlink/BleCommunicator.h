#pragma once

#include "watchlink/WatchFrameHeader.h"
#include "watchlink/WatchProtocol.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

class BleCentral;
struct StepRecordsPacket;
struct VersionReport;

// Speaks the frame protocol for the central: joins the values the wearable
// notifies into frames, answers its authentication and init requests,
// stores step records (acknowledging a packet only once it is stored), runs
// the link-ready action of the connect reason, turns control answers into
// notifications, and keeps the card tunnel's reply for the APDU handler.
class BleCommunicator : public QObject
{
    Q_OBJECT
public:
    explicit BleCommunicator(BleCentral &central);
    ~BleCommunicator() override;

    // One value from FFF2 or FFF6, on the main thread.
    void receivedDataHandler(const QByteArray &value);
    // Empties the receive buffer (a new link starts clean).
    void resetReceiveBuffer();
    int bufferedBytes() const { return m_filled; }

    // Step sync.
    void sendSyncCmd();
    int syncRecords() const { return m_syncRecords; }
    bool updaterom() const { return m_updaterom; }
    void setUpdaterom(bool running) { m_updaterom = running; }

    // Control commands. The senders that answer true always do: without a
    // link the frame is dropped and the caller learns nothing.
    bool sendBindRequest();
    void sendAlarmnotificationopen();
    void sendAlarmnotificationClose();
    bool sendAlarmConfigWithIndex(quint8 index, bool enable, quint8 hour, quint8 minute);
    bool sendScrenSetConfig(int on);
    bool sendReadAlarm();
    bool sendCloseBlePeidui();
    void sendnotificationopen();
    static QByteArray callNotifyFrame();

    // Card tunnel state, read by the APDU handler on its own thread.
    int resetok() const { return m_resetok.load(); }
    void setResetok(int value) { m_resetok.store(value); }
    // Takes the last reply body, if one arrived since the last take; the body
    // and its length are published together.
    std::optional<QByteArray> takeCardReply();

    // The firmware update joins here: `offer` sends the downloaded image's
    // offer for a version report (true when it went out), `check` asks the
    // service for a newer image (MAC, version text, model code).
    void setFirmwareHooks(std::function<bool(quint16 sequence)> offer,
                          std::function<void(const QString &, const QString &, const QString &)> check,
                          std::function<void(const QByteArray &packet, quint16 sequence)> chunkRequest);
    // Shows a status text in the progress HUD (the bind request shows one).
    // Set once by the app shell, so the link never reaches for a widget.
    static void setStatusPresenter(std::function<void(const QString &)> presenter);

private:
    void dispatch(const WatchFrameHeader &head, const QByteArray &body);
    void handleDataPacket(quint16 sequence, const QByteArray &packet);
    void handleControl(const QByteArray &body);
    void handleStepRecords(quint16 sequence, const StepRecordsPacket &packet);
    void handleSyncDone(quint16 sequence, const QByteArray &packet);
    void handleVersionReport(quint16 sequence, const VersionReport &report);
    void handleLinkReady();
    void send(const QByteArray &frame);
    void sendAck(quint16 sequence, quint8 packetType);
    void resynchronise();
    void log(const QString &text) const;

    BleCentral &m_central;
    std::array<char, WatchReceiveBufferSize> m_buffer{};
    int m_filled = 0;
    int m_syncRecords = 0;
    bool m_updaterom = false;
    std::atomic_int m_resetok{0};
    mutable QMutex m_cardLock;
    std::optional<QByteArray> m_cardReply;
    std::function<bool(quint16)> m_offer;
    std::function<void(const QString &, const QString &, const QString &)> m_check;
    std::function<void(const QByteArray &, quint16)> m_chunkRequest;
};
