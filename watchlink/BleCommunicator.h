#pragma once

#include "watchlink/LinkAction.h"
#include "watchlink/LinkCollaborators.h"
#include "watchlink/WatchDispatcher.h"
#include "watchlink/WatchExchange.h"
#include "watchlink/WatchFrameAssembler.h"
#include "watchlink/WatchLink.h"

#include "platform/core/Timer.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class BindExchange;
class CardTunnelExchange;
class FirmwareTransferExchange;
class LinkPreferences;
class StepRecordSink;
class StepSyncExchange;

// Speaks the frame protocol for the central: joins the values the wearable
// notifies into frames (WatchFrameAssembler), routes them by command id and
// packet type (WatchDispatcher) to the exchanges that own each multi-step
// conversation, runs the connect reason's link actions, turns control
// answers into notifications; the card tunnel is one of its exchanges. It writes through the link's callbacks, never holding the central.
class BleCommunicator : public QObject
{
    Q_OBJECT
public:
    // A partial frame that gets no new bytes for this long is dropped.
    static constexpr int DefaultPartialFrameTimeoutMs = 2000;

    explicit BleCommunicator(WatchLink link, LinkCollaborators collaborators = {});
    ~BleCommunicator() override;

    // One value from FFF2 or FFF6, on the main thread.
    void receivedDataHandler(const QByteArray &value);
    // Empties the receive buffer (a new link starts clean).
    void resetReceiveBuffer();
    int bufferedBytes() const { return int(m_assembler.buffered()); }
    // The link ended: the buffer is emptied and every exchange stops waiting.
    void linkClosed();
    void setPartialFrameTimeoutMs(int ms) { m_partialFrameTimer.setInterval(ms); }
    void setSyncSilenceTimeoutMs(int ms);

    // Step sync.
    void sendSyncCmd();
    int syncRecords() const;
    // Its progress and end are the exchange's signals.
    StepSyncExchange &stepSync() const { return *m_stepSync; }
    // Firmware transfer: running from the offer to the last piece.
    bool updaterom() const;
    FirmwareTransferExchange &firmwareTransfer() const { return *m_firmware; }

    // Control commands. Those that answer report whether the frame went out:
    // false when nothing is linked and the frame was dropped.
    bool sendBindRequest();
    // The band's answers to it.
    BindExchange &bindExchange() const { return *m_bind; }
    void sendAlarmnotificationopen();
    void sendAlarmnotificationClose();
    // `enable` is the entry's whole byte: the switch bit and the day bits.
    bool sendAlarmConfigWithIndex(quint8 index, quint8 enable, quint8 hour, quint8 minute);
    bool sendScrenSetConfig(int on);
    bool sendReadAlarm();
    bool sendCloseBlePeidui();
    void sendnotificationopen();
    static QByteArray callNotifyFrame();
    // The LED push (command 30001); true when it went out.
    bool controlWatchLight(quint8 controlByte, quint16 sequence, bool on, quint8 index, quint8 colour);

    // The incoming-call LED alert: while gotCallNotification is set, the
    // wearable's init request starts it instead of being answered. The LED
    // blinks once a second for CallAlertTicks ticks, then goes off, the
    // alert ends and the link is closed.
    static constexpr unsigned CallAlertTicks = 20;
    static constexpr int CallAlertTickMs = 1000;
    bool gotCallNotification() const { return m_gotCallNotification; }
    void setGotCallNotification(bool got) { m_gotCallNotification = got; }
    bool ledOn() const { return m_ledOn; }
    unsigned timerFireCount() const { return m_timerFireCount; }
    bool callAlertRunning() const { return m_callAlertTimer.isActive(); }
    void startCallAlert();

    // Runs a connect reason's action (ConnectReasonTable).
    void perform(LinkAction action);

    // The card channel: its state and the reply the APDU handler waits for.
    CardTunnelExchange &cardTunnel() const { return *m_cardTunnel; }
    // The same, shared: a waiter on another thread holds it for as long as it
    // waits, so the tunnel outlives a communicator dropped meanwhile.
    std::shared_ptr<CardTunnelExchange> sharedCardTunnel() const { return m_cardTunnel; }

    // What the link needs from the app (LinkCollaborators); the central hands
    // over the shell's.
    void setCollaborators(LinkCollaborators collaborators);
    const LinkCollaborators &collaborators() const { return m_collaborators; }

    // What the exchanges use.
    bool sendFrame(const QByteArray &frame) { return m_link.send && m_link.send(frame); }
    const WatchLink &link() const { return m_link; }
    // A page or a bind holds the link for its own exchange (any reason but
    // the sync's or none): a firmware install neither starts on it nor
    // closes it.
    bool linkTakenForOtherWork() const;
    LinkPreferences &preferences() const;
    StepRecordSink *stepRecordSink() const;
    // The firmware the band on the link runs (its version report, or an
    // install it took whole): kept in the preferences, and in the current
    // device's record and the band's stored row. Returns the MAC it was
    // kept under, empty when none is stored.
    QString recordBandVersion(const QString &version, const QString &model) const;
    void checkFirmware(const QString &mac, const QString &version, const QString &model) const;

private:
    // Adds an exchange and lets it register its frames; returns it for the
    // few whose operations the communicator offers.
    template <typename Exchange>
    Exchange *addExchange(std::shared_ptr<Exchange> exchange)
    {
        Exchange *added = exchange.get();
        added->attach(m_dispatcher);
        m_exchanges.push_back(std::move(exchange));
        return added;
    }
    template <typename Exchange>
    Exchange *addExchange(std::unique_ptr<Exchange> exchange)
    {
        return addExchange(std::shared_ptr<Exchange>(std::move(exchange)));
    }

    void onFrame(const WatchFrame &frame);
    void dropStalePartialFrame();
    void attachLinkReady();
    void callAlertTick();

    WatchLink m_link;
    LinkCollaborators m_collaborators;
    WatchFrameAssembler m_assembler;
    WatchDispatcher m_dispatcher;
    std::vector<std::shared_ptr<WatchExchange>> m_exchanges;
    StepSyncExchange *m_stepSync = nullptr;
    BindExchange *m_bind = nullptr;
    FirmwareTransferExchange *m_firmware = nullptr;
    Timer m_partialFrameTimer;
    Timer m_callAlertTimer;
    bool m_gotCallNotification = false;
    bool m_ledOn = false;
    unsigned m_timerFireCount = CallAlertTicks;
    std::shared_ptr<CardTunnelExchange> m_cardTunnel;
};
