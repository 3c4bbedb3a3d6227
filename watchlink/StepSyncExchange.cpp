#include "watchlink/StepSyncExchange.h"

#include "app/NotificationNames.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/LinkLog.h"
#include "watchlink/LinkPreferences.h"
#include "watchlink/MmBpResponses.h"
#include "watchlink/StepRecordSink.h"
#include "watchlink/StepRecordsPacket.h"
#include "watchlink/SyncDoneReport.h"
#include "watchlink/WatchDispatcher.h"
#include "watchlink/WatchFrameBuilder.h"

#include <QStringBuilder>

namespace {

constexpr qint64 kMsPerSecond = 1000;

void post(const QString &name, const QVariantMap &userInfo = QVariantMap())
{
    NotificationCenter::defaultCenter().post(name, QVariant(), userInfo);
}

} // namespace

StepSyncExchange::StepSyncExchange(BleCommunicator &communicator, std::function<bool()> transferRunning)
    : m_communicator(communicator)
    , m_transferRunning(std::move(transferRunning))
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(DefaultSilenceTimeoutMs);
    QObject::connect(&m_silence, &Timer::timeout, &m_silence, [this] { onSilence(); });
}

void StepSyncExchange::attach(WatchDispatcher &dispatcher)
{
    const auto records = [this](const WatchFrame &frame) { onStepRecords(frame); };
    dispatcher.on(WatchCmdDataRequest, WatchDataStepRecords, records);
    dispatcher.on(WatchCmdDataRequest, WatchDataStepRecords2, records);
    dispatcher.on(WatchCmdDataRequest, WatchDataSyncDone, [this](const WatchFrame &frame) { onSyncDone(frame); });
}

void StepSyncExchange::start()
{
    m_syncRecords = 0;
    const QDateTime now = Clock::now();
    if (!m_communicator.sendFrame(WatchFrameBuilder::syncStart(now.toSecsSinceEpoch(), now.offsetFromUtc())))
        return;
    m_running = true;
    m_silence.start();
}

void StepSyncExchange::frameReceived(const WatchFrame &frame)
{
    const quint16 command = frame.header.commandId;
    const bool ofTheSync = command == WatchCmdAuthRequest || command == WatchCmdInitRequest || command == WatchCmdDataRequest;
    if (!ofTheSync)
        return;
    if (m_running)
        m_silence.start();
    const WatchLink &link = m_communicator.link();
    if (link.connectReason && link.connectReason() == ConnectReasonSync)
        emit heard();
}

void StepSyncExchange::linkClosed()
{
    stop();
}

void StepSyncExchange::stop()
{
    m_running = false;
    m_silence.stop();
    LinkLog::flush();
}

std::optional<QString> StepSyncExchange::linkedMac() const
{
    const WatchLink &link = m_communicator.link();
    if (!link.linkedMac)
        return m_communicator.preferences().boundWatchMac();
    const QString mac = link.linkedMac();
    return mac.isEmpty() ? std::nullopt : std::optional<QString>(mac);
}

void StepSyncExchange::onStepRecords(const WatchFrame &frame)
{
    // Records are stored only under the band they came from. Once the app
    // closed the link (its user logged out, or the sync ended) no band owns
    // them: they are neither kept nor logged nor acknowledged, and the band
    // sends them again at its next sync.
    const std::optional<QString> mac = linkedMac();
    if (!mac)
        return;
    const quint16 sequence = frame.header.sequence;
    const auto packet = StepRecordsPacket::parse(frame.body);
    if (!packet) {
        LinkLog::write(QStringLiteral("bad step packet %1 dropped: %2").arg(sequence).arg(packet.errorText()));
        return;
    }
    // Padding after the announced records costs nothing: refusing the packet
    // would have the band send it again for ever. A record that makes no
    // sense costs only itself.
    if (const qsizetype unread = packet->unreadBytes(); unread > 0)
        LinkLog::write(QStringLiteral("step packet %1: %2 bytes after its records ignored").arg(sequence).arg(unread));
    if (!store(sequence, packet.value(), *mac))
        return;
    if (packet->packetType == WatchDataStepRecords2)
        m_communicator.sendFrame(WatchFrameBuilder::dataAck(sequence, WatchDataStepRecords2));
    else
        m_communicator.sendFrame(MmBpResponses::stepRecordsResponseFrame(sequence));
}

QList<Watch_Data> StepSyncExchange::keptRecords(quint16 sequence, const StepRecordsPacket &packet,
                                                const QString &mac) const
{
    // Both kinds are stored alike, in milliseconds under the linked band, so
    // that the time floor and the duplicate rule see real times.
    const bool v2 = packet.packetType == WatchDataStepRecords2;
    const qint64 nowSeconds = Clock::nowMs() / kMsPerSecond;
    QList<Watch_Data> records;
    records.reserve(packet.count());
    // The packet's lines are held together, as one moment's.
    QStringList lines;
    for (qsizetype i = 0; i < packet.count(); ++i) {
        Watch_Data record;
        record.start_time = qint64(packet.startTime(i)) * kMsPerSecond;
        record.end_time = qint64(v2 ? packet.recordsV2.at(i).endTime : packet.recordsV1.at(i).endTime) * kMsPerSecond;
        record.steps = v2 ? packet.recordsV2.at(i).steps : packet.recordsV1.at(i).steps;
        record.step_type = v2 ? packet.recordsV2.at(i).stepType : packet.recordsV1.at(i).stepType;
        record.device_mac = mac;
        record.server_id = 0;
        if (v2)
            lines.append(u"BluetoothLeService endTime2 = " % QString::number(record.end_time) % u", step = "
                         % QString::number(record.steps) % u", sleep = 0, stepType = "
                         % QString::number(record.step_type));
        const WatchError fault = packet.checkRecord(i, nowSeconds);
        if (fault != WatchError::None) {
            lines.append(QStringLiteral("step record %1 of packet %2 skipped: %3")
                             .arg(i).arg(sequence).arg(watchErrorText(fault)));
            continue;
        }
        records.append(record);
    }
    LinkLog::record(lines);
    return records;
}

bool StepSyncExchange::store(quint16 sequence, const StepRecordsPacket &packet, const QString &mac)
{
    const bool v2 = packet.packetType == WatchDataStepRecords2;
    if (v2)
        LinkLog::record(QStringLiteral("BluetoothLeService step2Count = %1").arg(packet.count()));
    const QList<Watch_Data> records = keptRecords(sequence, packet, mac);
    if (v2 && packet.progress)
        emit progress(packet.progress->percent());
    // The band may forget what it sent once acknowledged: acknowledge only
    // what is safely kept.
    StepRecordSink *sink = m_communicator.stepRecordSink();
    const std::optional<int> added = sink ? sink->storeStepRecords(records) : std::nullopt;
    if (!added) {
        LinkLog::write(QStringLiteral("step records not stored, packet %1 left unacknowledged").arg(sequence));
        return false;
    }
    // The sync counts what it added: a packet the band sends again (its
    // acknowledgement lost, or the sync started twice) adds nothing.
    if (v2)
        m_syncRecords += *added;
    return true;
}

void StepSyncExchange::onSyncDone(const WatchFrame &frame)
{
    // After the app closed the link the report is no one's: its battery and
    // alarm would land in whatever preferences are current.
    const std::optional<QString> mac = linkedMac();
    if (!mac)
        return;
    const auto report = SyncDoneReport::parse(frame.body);
    if (!report) {
        LinkLog::write(QStringLiteral("bad sync done: %1").arg(report.errorText()));
        return;
    }
    stop();
    LinkLog::write(QStringLiteral("同步成功"));
    m_communicator.sendFrame(WatchFrameBuilder::dataAck(frame.header.sequence, WatchDataSyncDone));
    std::optional<LinkPreferences::SingleAlarm> alarm;
    if (report->carriesAlarm)
        alarm = LinkPreferences::SingleAlarm{report->alarmOn, report->alarmHour, report->alarmMinute};
    m_communicator.preferences().recordSyncDone(report->batteryLevel, Clock::now(), alarm);
    // The linked band's own row keeps its battery, so that it shows again
    // when that band is made current later.
    if (!mac->isEmpty() && m_communicator.stepRecordSink())
        m_communicator.stepRecordSink()->updateBattery(*mac, report->batteryLevel);
    tellSyncEnded(Outcome::Done);
    // During a firmware transfer the link stays open for its chunk requests.
    if (!m_transferRunning()) {
        if (m_communicator.link().close)
            m_communicator.link().close();
        post(NotificationNames::SyncFinished);
    }
}

void StepSyncExchange::tellSyncEnded(Outcome outcome)
{
    const WatchLink &link = m_communicator.link();
    if (link.connectReason && link.connectReason() == ConnectReasonSync) {
        if (link.markSyncFinished)
            link.markSyncFinished();
        emit finished(outcome);
    }
}

void StepSyncExchange::onSilence()
{
    LinkLog::write(QStringLiteral("sync did not finish: no frame came in %1 ms, link closed").arg(m_silence.interval()));
    stop();
    tellSyncEnded(Outcome::Stalled);
    if (m_communicator.link().close)
        m_communicator.link().close();
    post(NotificationNames::SyncFinished);
}
