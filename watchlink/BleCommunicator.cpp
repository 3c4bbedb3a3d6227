/*
 * Turns values received on the link into whole frames, routes them to the registered exchanges and
 * then to a command dispatcher, and builds the frames the app sends. Incoming bytes collect in an
 * assembler; a single-shot timer throws away a partial frame when no more bytes follow. The
 * link-ready frame, caught by the dispatcher, runs the action that the connect reason's table row
 * names, through the central when it gives a callback. linkClosed clears the buffer, the call
 * alert and every exchange. A call alert blinks the band's light on a repeating timer and then
 * asks the link to close.
 */
#include "watchlink/BleCommunicator.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceRegistry.h"
#include "watchlink/AlarmExchange.h"
#include "watchlink/BindExchange.h"
#include "watchlink/CardTunnelExchange.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/ConnectReasonTable.h"
#include "watchlink/FirmwareTransferExchange.h"
#include "watchlink/HandshakeExchange.h"
#include "watchlink/LinkLog.h"
#include "watchlink/MmBpResponses.h"
#include "watchlink/StepRecordSink.h"
#include "watchlink/StepSyncExchange.h"
#include "watchlink/UserDefaultsLinkPreferences.h"
#include "watchlink/VersionReportExchange.h"
#include "watchlink/WatchDataPacket.h"
#include "watchlink/WatchFrameBuilder.h"

namespace {

// Posts a notification by name alone, with no payload, on the default center.
void post(const QString &name)
{
    NotificationCenter::defaultCenter().post(name);
}

} // namespace

// The exchanges are built in order after the collaborators are set, so preferences already exist
// when any exchange could ask for them.
BleCommunicator::BleCommunicator(WatchLink link, LinkCollaborators collaborators)
    : m_link(std::move(link))
{
    setCollaborators(std::move(collaborators));
    m_partialFrameTimer.setSingleShot(true);
    m_partialFrameTimer.setInterval(DefaultPartialFrameTimeoutMs);
    connect(&m_partialFrameTimer, &Timer::timeout, this, &BleCommunicator::dropStalePartialFrame);
    m_callAlertTimer.setInterval(CallAlertTickMs);
    connect(&m_callAlertTimer, &Timer::timeout, this, &BleCommunicator::callAlertTick);

    // Each exchange registers the frames it answers; a new one is one line here.
    addExchange(std::make_unique<HandshakeExchange>(*this));
    m_bind = addExchange(std::make_unique<BindExchange>());
    // The lambda reads m_stepSync, which is assigned on the next line; it is only safe because
    // nothing calls it before the constructor ends.
    m_firmware = addExchange(std::make_unique<FirmwareTransferExchange>(*this, [this] { return m_stepSync->running(); }));
    m_stepSync = addExchange(std::make_unique<StepSyncExchange>(*this, [this] { return updaterom(); }));
    addExchange(std::make_unique<VersionReportExchange>(
        *this, [this](quint16 sequence, const QString &model) { return m_firmware->offer(sequence, model); }));
    addExchange(std::make_unique<AlarmExchange>(*this));
    // Kept as a shared pointer, not owned through the list alone, so a holder of the tunnel keeps
    // it alive after this object goes.
    m_cardTunnel = std::make_shared<CardTunnelExchange>();
    addExchange(m_cardTunnel);
    attachLinkReady();
}

BleCommunicator::~BleCommunicator()
{
    // A card operation still waiting on the tunnel (it holds the tunnel)
    // ends at once: no frame reaches it from here on.
    m_cardTunnel->linkClosed();
}

void BleCommunicator::setCollaborators(LinkCollaborators collaborators)
{
    m_collaborators = std::move(collaborators);
    // With no preferences handed in, the user-defaults store is used, so preferences() can always
    // dereference the pointer.
    if (!m_collaborators.preferences)
        m_collaborators.preferences = std::make_shared<UserDefaultsLinkPreferences>();
}

LinkPreferences &BleCommunicator::preferences() const
{
    return *m_collaborators.preferences;
}

StepRecordSink *BleCommunicator::stepRecordSink() const
{
    return m_collaborators.recordSink.get();
}

QString BleCommunicator::recordBandVersion(const QString &version, const QString &model) const
{
    // recordVersion returns the MAC of the linked band; an empty one means no band to update, so
    // the record sink is skipped.
    const QString linkMac = preferences().recordVersion(version, model);
    if (!linkMac.isEmpty() && stepRecordSink())
        stepRecordSink()->updateDevice(linkMac, model, version);
    return linkMac;
}

void BleCommunicator::checkFirmware(const QString &mac, const QString &version, const QString &model) const
{
    if (m_collaborators.firmwareCheck)
        m_collaborators.firmwareCheck(mac, version, model);
}

bool BleCommunicator::linkTakenForOtherWork() const
{
    // A link with no reason callback counts as reason None, so it is free; only a reason other
    // than sync or None marks the link as taken.
    const int reason = m_link.connectReason ? m_link.connectReason() : ConnectReasonNone;
    return reason != ConnectReasonSync && reason != ConnectReasonNone;
}

bool BleCommunicator::updaterom() const
{
    return m_firmware->updaterom();
}

void BleCommunicator::setSyncSilenceTimeoutMs(int ms)
{
    m_stepSync->setSilenceTimeoutMs(ms);
}

int BleCommunicator::syncRecords() const
{
    return m_stepSync->syncRecords();
}

void BleCommunicator::sendSyncCmd()
{
    m_stepSync->start();
}

void BleCommunicator::resetReceiveBuffer()
{
    // Stopping the timer too keeps a stale time-out from logging and resetting a buffer that is
    // already empty.
    m_assembler.reset();
    m_partialFrameTimer.stop();
}

void BleCommunicator::linkClosed()
{
    resetReceiveBuffer();
    // The alert belongs to the link it started on: it must not close a later one.
    m_callAlertTimer.stop();
    // The count is restored to its full value so an alert on the next link starts from the
    // beginning.
    m_timerFireCount = CallAlertTicks;
    m_ledOn = false;
    for (const auto &exchange : m_exchanges)
        exchange->linkClosed();
}

void BleCommunicator::receivedDataHandler(const QByteArray &value)
{
    // push reports the bytes cut for not fitting, the errors of the bytes it dropped, and at most
    // one completed frame.
    const WatchFrameAssembler::Result result = m_assembler.push(value);
    if (result.cutBytes > 0)
        LinkLog::write(QStringLiteral("value of %1 bytes does not fit the receive buffer: %2 bytes dropped")
                           .arg(value.size()).arg(result.cutBytes));
    for (WatchError error : result.dropped)
        LinkLog::write(QStringLiteral("dropped bytes: %1").arg(watchErrorText(error)));
    // A partial frame waits only so long for the rest: a cut frame must not
    // swallow the next one.
    if (m_assembler.buffered() > 0)
        m_partialFrameTimer.start();
    else
        m_partialFrameTimer.stop();
    if (result.frame)
        onFrame(*result.frame);
}

void BleCommunicator::dropStalePartialFrame()
{
    // The interval is read back only to state the time-out in the log line.
    LinkLog::write(QStringLiteral("partial frame of %1 bytes dropped: no more bytes came in %2 ms")
                       .arg(m_assembler.buffered()).arg(m_partialFrameTimer.interval()));
    m_assembler.reset();
}

void BleCommunicator::onFrame(const WatchFrame &frame)
{
    // Only data-request frames have their packet head parsed; a head too short to parse stops
    // here, so neither the exchanges nor the dispatcher see that frame.
    if (frame.header.commandId == WatchCmdDataRequest) {
        const auto head = WatchDataPacket::parse(frame.body);
        if (!head) {
            LinkLog::write(QStringLiteral("short data packet: %1").arg(head.errorText()));
            return;
        }
        // One line per packet: buffered like the per-record lines, so a
        // sync does no file work per packet.
        LinkLog::record(QStringLiteral("BluetoothLeService cmd version = %1, type = %2")
                           .arg(head->packetVersion).arg(int(head->packetType)));
    }
    // Every exchange sees the frame before the dispatcher's handlers run.
    for (const auto &exchange : m_exchanges)
        exchange->frameReceived(frame);
    m_dispatcher.dispatch(frame);
}

void BleCommunicator::attachLinkReady()
{
    m_dispatcher.on(WatchCmdDataRequest, WatchDataLinkReady, [this](const WatchFrame &) {
        // Without a reason callback the row for reason 0 is used.
        const LinkAction action = ConnectReasonTable::row(m_link.connectReason ? m_link.connectReason() : 0).linkReady;
        // The central's callback is preferred so it can count the action as done; without one the
        // communicator performs it itself.
        if (m_link.runReasonAction)
            m_link.runReasonAction(action);
        else
            perform(action);
    });
}

void BleCommunicator::perform(LinkAction action)
{
    switch (action) {
    case LinkAction::Nothing:
        break;
    case LinkAction::SyncStart:
        sendSyncCmd();
        break;
    case LinkAction::CardConnect:
        post(NotificationNames::CardConnect);
        break;
    case LinkAction::CallNotify:
        sendnotificationopen();
        break;
    case LinkAction::BindRequest:
        sendBindRequest();
        // The status text is only shown when the app handed a presenter.
        if (m_collaborators.statusPresenter)
            m_collaborators.statusPresenter(QStringLiteral("正在发送绑定请求\n请按手环上键绑定"));
        break;
    case LinkAction::SingleAlarmOn:
        sendAlarmnotificationopen();
        break;
    case LinkAction::SingleAlarmOff:
        sendAlarmnotificationClose();
        break;
    case LinkAction::ReadAlarms:
        sendReadAlarm();
        break;
    case LinkAction::ScreenLightStored:
    case LinkAction::ScreenLightNegated: {
        const bool stored = preferences().screenLightOn();
        // Negated sends the opposite of the stored setting: stored on gives on = false, so a
        // "screen off" frame goes out and CloseScreenOK is posted if it was sent.
        const bool on = action == LinkAction::ScreenLightStored ? stored : !stored;
        // Confirmed only when the frame went out: one dropped on a link
        // still being discovered never reached the band.
        if (sendScrenSetConfig(on ? 1 : 0))
            post(on ? NotificationNames::OpenScreenOK : NotificationNames::CloseScreenOK);
        break;
    }
    case LinkAction::ClosePairing:
        sendCloseBlePeidui();
        break;
    }
}

bool BleCommunicator::sendBindRequest()
{
    return sendFrame(WatchFrameBuilder::bindRequestFromUserDefaults());
}

void BleCommunicator::sendAlarmnotificationopen()
{
    sendFrame(WatchFrameBuilder::singleAlarmOnFromUserDefaults());
}

void BleCommunicator::sendAlarmnotificationClose()
{
    sendFrame(WatchFrameBuilder::singleAlarmOff());
}

bool BleCommunicator::sendAlarmConfigWithIndex(quint8 index, quint8 enable, quint8 hour, quint8 minute)
{
    return sendFrame(WatchFrameBuilder::alarmEntry(index, enable, hour, minute));
}

bool BleCommunicator::sendScrenSetConfig(int on)
{
    return sendFrame(WatchFrameBuilder::screenLight(on != 0));
}

bool BleCommunicator::sendReadAlarm()
{
    return sendFrame(WatchFrameBuilder::readAlarms());
}

bool BleCommunicator::sendCloseBlePeidui()
{
    return sendFrame(WatchFrameBuilder::closePairing());
}

void BleCommunicator::sendnotificationopen()
{
    // Handed to the central like every frame; under the call-notify reason
    // only the write right after discovery reaches the wearable.
    sendFrame(callNotifyFrame());
}

QByteArray BleCommunicator::callNotifyFrame()
{
    return WatchFrameBuilder::callNotify();
}

bool BleCommunicator::controlWatchLight(quint8 controlByte, quint16 sequence, bool on, quint8 index, quint8 colour)
{
    return sendFrame(MmBpResponses::ledPushFrame(sequence, controlByte, on, index, colour));
}

namespace {
constexpr quint8 kLedControlByte = 0;
constexpr quint8 kLedIndex = 0;
constexpr quint8 kLedColourOn = 1;
constexpr quint8 kLedColourOff = 0;
} // namespace

void BleCommunicator::startCallAlert()
{
    // Stopping first lets a second alert restart the count instead of running two cycles at once.
    m_callAlertTimer.stop();
    m_timerFireCount = CallAlertTicks;
    m_ledOn = true;
    // The light is switched on at once; each later tick flips it.
    controlWatchLight(kLedControlByte, MmBpResponses::LedPushSequence, true, kLedIndex, kLedColourOn);
    m_callAlertTimer.start();
}

void BleCommunicator::callAlertTick()
{
    m_ledOn = !m_ledOn;
    // With CallAlertTicks at N, ticks 1 to N-1 write the flipped state, and tick N reaches zero
    // and falls through to the final off write.
    if (--m_timerFireCount > 0) {
        controlWatchLight(kLedControlByte, MmBpResponses::LedPushSequence, m_ledOn, kLedIndex, kLedColourOn);
        return;
    }
    controlWatchLight(kLedControlByte, MmBpResponses::LedPushSequence, false, kLedIndex, kLedColourOff);
    // Ends here, on the thread the timer runs on, so no tick can follow.
    m_callAlertTimer.stop();
    // State is reset here as in linkClosed, so the next alert starts from a full count with the
    // light marked off.
    m_timerFireCount = CallAlertTicks;
    m_ledOn = false;
    m_gotCallNotification = false;
    // The link is closed only when the owner handed a close callback.
    if (m_link.close)
        m_link.close();
}
