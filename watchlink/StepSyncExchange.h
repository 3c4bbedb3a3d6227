#pragma once

#include "watchlink/WatchExchange.h"

#include "platform/core/Timer.h"
#include "store/Watch_Data.h"

#include <QList>

#include <functional>

class BleCommunicator;
struct StepRecordsPacket;

// One step sync: the sync start with the phone's time, the wearable's record
// packets (a packet with broken framing refused whole, a record that makes no
// sense left out, the rest handed to the StepRecordSink under the link's MAC
// and the packet acknowledged once they are kept), progress, and the
// sync-done report.
// A sync that hears no frame for the silence time-out ends: the link is
// closed and the page told as at a sync's end.
class StepSyncExchange : public WatchExchange
{
public:
    static constexpr int DefaultSilenceTimeoutMs = 10000;

    // `transferRunning` tells whether a firmware transfer needs the link
    // kept open after the sync-done report.
    StepSyncExchange(BleCommunicator &communicator, std::function<bool()> transferRunning);

    void attach(WatchDispatcher &dispatcher) override;
    void frameReceived(const WatchFrame &frame) override;
    void linkClosed() override;

    // Sends the sync start; the silence wait runs once it went out.
    void start();
    int syncRecords() const { return m_syncRecords; }
    void setSilenceTimeoutMs(int ms) { m_silence.setInterval(ms); }

private:
    void onStepRecords(const WatchFrame &frame);
    void onSyncDone(const WatchFrame &frame);
    void onSilence();
    bool store(quint16 sequence, const StepRecordsPacket &packet);
    // The packet's records that make sense, as the store keeps them; the
    // others are logged and left out.
    QList<Watch_Data> keptRecords(quint16 sequence, const StepRecordsPacket &packet) const;
    // Tells the page the sync is over: syncData under the sync reason.
    void tellSyncEnded();
    void stop();

    BleCommunicator &m_communicator;
    std::function<bool()> m_transferRunning;
    Timer m_silence;
    int m_syncRecords = 0;
    bool m_running = false;
};
