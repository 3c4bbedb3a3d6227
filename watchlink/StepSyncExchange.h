#pragma once

#include "watchlink/WatchExchange.h"

#include "platform/core/Timer.h"
#include "store/Watch_Data.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class BleCommunicator;
struct StepRecordsPacket;

// One step sync: the sync start with the phone's time, the wearable's record
// packets (a packet with broken framing refused whole, a record that makes no
// sense left out, the rest handed to the StepRecordSink under the MAC of the
// band on the link and the packet acknowledged once they are kept; a packet
// after the app closed the link is dropped unacknowledged), progress, and the
// sync-done report.
// A sync that hears no frame of its own for the silence time-out ends unfinished: the
// records kept so far stay, the link is closed, and the sync's owner hears
// that it stalled (only the band's sync-done report finishes a sync).
class StepSyncExchange : public QObject, public WatchExchange
{
    Q_OBJECT
public:
    static constexpr int DefaultSilenceTimeoutMs = 10000;

    enum class Outcome {
        Done,    // the band reported the end of the sync
        Stalled, // the band fell silent mid-sync
    };
    Q_ENUM(Outcome)

    // `transferRunning` tells whether a firmware transfer needs the link
    // kept open after the sync-done report.
    StepSyncExchange(BleCommunicator &communicator, std::function<bool()> transferRunning);

    void attach(WatchDispatcher &dispatcher) override;
    void frameReceived(const WatchFrame &frame) override;
    void linkClosed() override;

    // Sends the sync start; the silence wait runs once it went out.
    void start();
    // Records of type 13 packets this sync added to the store.
    int syncRecords() const { return m_syncRecords; }
    // From the sync start until the sync's end, its silence or the link's end.
    bool running() const { return m_running; }
    void setSilenceTimeoutMs(int ms) { m_silence.setInterval(ms); }

signals:
    // The sync's progress in whole percent, from a packet's trailer.
    void progress(int percent);
    // A sync under the sync reason ended.
    void finished(StepSyncExchange::Outcome outcome);
    // A whole frame of the sync (the band's handshake or data packets) came
    // under the sync reason: the sync is alive. Stray bytes, and frames of
    // other exchanges, are not.
    void heard();

private:
    void onStepRecords(const WatchFrame &frame);
    void onSyncDone(const WatchFrame &frame);
    void onSilence();
    // The MAC of the band on the link; nothing once the app closed it.
    std::optional<QString> linkedMac() const;
    bool store(quint16 sequence, const StepRecordsPacket &packet, const QString &mac);
    // The packet's records that make sense, as the store keeps them under
    // `mac`; the others are logged and left out.
    QList<Watch_Data> keptRecords(quint16 sequence, const StepRecordsPacket &packet, const QString &mac) const;
    // Tells the sync's owner the sync is over, under the sync reason only.
    void tellSyncEnded(Outcome outcome);
    void stop();

    BleCommunicator &m_communicator;
    std::function<bool()> m_transferRunning;
    Timer m_silence;
    int m_syncRecords = 0;
    bool m_running = false;
};
