#include "watchlink/BleCommunicator.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "watchlink/BleCentral.h"
#include "watchlink/MmBpResponses.h"
#include "watchlink/StepRecordsPacket.h"
#include "watchlink/SyncDoneReport.h"
#include "watchlink/VersionReport.h"
#include "watchlink/WatchControlReply.h"
#include "watchlink/WatchDataPacket.h"
#include "watchlink/WatchFrameBuilder.h"
#include "watchlink/AlarmManager.h"

#include <QTimeZone>

#include <cstring>

namespace {

constexpr qint64 kMsPerSecond = 1000;

std::function<void(const QString &)> &statusPresenter()
{
    static std::function<void(const QString &)> presenter;
    return presenter;
}

void post(const QString &name, const QVariantMap &userInfo = QVariantMap())
{
    NotificationCenter::defaultCenter().post(name, QVariant(), userInfo);
}

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

} // namespace

BleCommunicator::BleCommunicator(BleCentral &central)
    : m_central(central)
{
}

BleCommunicator::~BleCommunicator() = default;

void BleCommunicator::log(const QString &text) const
{
    WBLogSingleton::sharedSingleTon().writeLog(QLatin1Char(' ') + text + QStringLiteral(" \n"));
}

void BleCommunicator::setFirmwareHooks(std::function<bool(quint16)> offer,
                                       std::function<void(const QString &, const QString &, const QString &)> check,
                                       std::function<void(const QByteArray &, quint16)> chunkRequest)
{
    m_offer = std::move(offer);
    m_check = std::move(check);
    m_chunkRequest = std::move(chunkRequest);
}

void BleCommunicator::setStatusPresenter(std::function<void(const QString &)> presenter)
{
    statusPresenter() = std::move(presenter);
}

void BleCommunicator::send(const QByteArray &frame)
{
    // Answers without a link are dropped.
    if (!m_central.connectedDevice().isEmpty())
        m_central.bleSendData(frame);
}

void BleCommunicator::sendAck(quint16 sequence, quint8 packetType)
{
    send(WatchFrameBuilder::dataAck(sequence, packetType));
}

void BleCommunicator::resetReceiveBuffer()
{
    m_filled = 0;
}

void BleCommunicator::receivedDataHandler(const QByteArray &value)
{
    if (value.isEmpty())
        return;
    // Only what fits the fixed buffer is kept; a full buffer drops the value.
    const int room = int(m_buffer.size()) - m_filled;
    const int take = std::min<int>(room, int(value.size()));
    std::memcpy(m_buffer.data() + m_filled, value.constData(), size_t(take));
    m_filled += take;

    while (m_filled >= WatchFrameHeader::Size) {
        const QByteArrayView buffered(m_buffer.data(), m_filled);
        const auto head = WatchFrameHeader::parse(buffered);
        if (!head) {
            // Not a frame head (bad magic or version, a length the buffer
            // cannot hold): drop up to the next head and try again.
            log(QStringLiteral("dropped bytes: %1").arg(head.errorText()));
            resynchronise();
            continue;
        }
        if (m_filled < head->length) {
            if (m_filled == int(m_buffer.size()))
                m_filled = 0; // cannot complete: start over
            return;
        }
        const QByteArray body(m_buffer.data() + WatchFrameHeader::Size, head->length - WatchFrameHeader::Size);
        // Bytes after the frame leave with it: the wearable sends one frame at
        // a time and waits for the answer.
        m_filled = 0;
        dispatch(head.value(), body);
        return;
    }
}

void BleCommunicator::resynchronise()
{
    for (int at = 1; at + 1 < m_filled; ++at) {
        if (quint8(m_buffer[size_t(at)]) == WatchFrameHeader::Magic && quint8(m_buffer[size_t(at + 1)]) == WatchFrameHeader::Version) {
            std::memmove(m_buffer.data(), m_buffer.data() + at, size_t(m_filled - at));
            m_filled -= at;
            return;
        }
    }
    // Keep a last 0xFE: it may begin the next head.
    const bool keepLast = m_filled > 0 && quint8(m_buffer[size_t(m_filled - 1)]) == WatchFrameHeader::Magic;
    if (keepLast)
        m_buffer[0] = m_buffer[size_t(m_filled - 1)];
    m_filled = keepLast ? 1 : 0;
}

void BleCommunicator::dispatch(const WatchFrameHeader &head, const QByteArray &body)
{
    switch (head.commandId) {
    case WatchCmdAuthRequest: {
        const QByteArray answer = MmBpResponses::authResponseFrame(head.sequence);
        log(QStringLiteral("BluetoothLeService write auth response to watch : %1").arg(BleCentral::dataTohexString(answer)));
        send(answer);
        break;
    }
    case WatchCmdInitRequest:
        // The incoming-call LED alert would start here; nothing asks for it,
        // so every init request gets its answer.
        send(MmBpResponses::initResponseFrame(head.sequence));
        break;
    case WatchCmdDataRequest:
        handleDataPacket(head.sequence, body);
        break;
    case WatchCmdDeviceControl:
        handleControl(body);
        break;
    case WatchCmdCardReady:
        m_resetok.store(1);
        break;
    case WatchCmdCardApduReply: {
        QMutexLocker locker(&m_cardLock);
        m_cardReply = body;
        break;
    }
    case WatchCmdCardDebugData:
        log(QStringLiteral("vazev++meet debug data section"));
        break;
    default:
        break;
    }
}

std::optional<QByteArray> BleCommunicator::takeCardReply()
{
    QMutexLocker locker(&m_cardLock);
    std::optional<QByteArray> reply;
    reply.swap(m_cardReply);
    return reply;
}

void BleCommunicator::handleDataPacket(quint16 sequence, const QByteArray &packet)
{
    const auto head = WatchDataPacket::parse(packet);
    if (!head) {
        log(QStringLiteral("short data packet: %1").arg(head.errorText()));
        return;
    }
    log(QStringLiteral("BluetoothLeService cmd version = %1, type = %2").arg(head->packetVersion).arg(int(head->packetType)));
    switch (head->packetType) {
    case WatchDataVersionReport: {
        const auto report = VersionReport::parse(packet);
        if (report)
            handleVersionReport(sequence, report.value());
        else
            log(QStringLiteral("bad version report: %1").arg(report.errorText()));
        break;
    }
    case WatchDataSyncDone:
        handleSyncDone(sequence, packet);
        break;
    case WatchDataStepRecords:
    case WatchDataStepRecords2: {
        const auto records = StepRecordsPacket::parse(packet);
        if (records)
            handleStepRecords(sequence, records.value());
        else
            log(QStringLiteral("bad step packet dropped: %1").arg(records.errorText()));
        break;
    }
    case WatchDataRomChunkRequest:
        if (m_chunkRequest)
            m_chunkRequest(packet, sequence);
        break;
    case WatchDataLinkReady:
        handleLinkReady();
        break;
    default:
        break;
    }
}

void BleCommunicator::sendSyncCmd()
{
    m_syncRecords = 0;
    const QDateTime now = Clock::now();
    send(WatchFrameBuilder::syncStart(now.toSecsSinceEpoch(), now.offsetFromUtc()));
}

void BleCommunicator::handleStepRecords(quint16 sequence, const StepRecordsPacket &packet)
{
    const bool v2 = packet.packetType == WatchDataStepRecords2;
    const QString mac = defaults().stringForKey(PreferenceKeys::LastWatch);
    QList<Watch_Data> records;
    records.reserve(packet.count());
    if (v2) {
        log(QStringLiteral("BluetoothLeService step2Count = %1").arg(packet.count()));
        m_syncRecords += int(packet.count());
        if (packet.progress)
            post(NotificationNames::PercentPost, {{NotificationNames::PercentKey, QString::number(packet.progress->percent())}});
    }
    // Both kinds are stored alike, in milliseconds under the bound device, so
    // that the time floor and the duplicate rule see real times.
    for (qsizetype i = 0; i < packet.count(); ++i) {
        Watch_Data record;
        record.start_time = qint64(packet.startTime(i)) * kMsPerSecond;
        if (v2) {
            const StepRecordV2 &r = packet.recordsV2.at(i);
            record.end_time = qint64(r.endTime) * kMsPerSecond;
            record.steps = r.steps;
            record.step_type = r.stepType;
            log(QStringLiteral("BluetoothLeService endTime2 = %1, step = %2, sleep = 0, stepType = %3")
                    .arg(record.end_time).arg(record.steps).arg(record.step_type));
        } else {
            const StepRecordV1 &r = packet.recordsV1.at(i);
            record.end_time = qint64(r.endTime) * kMsPerSecond;
            record.steps = r.steps;
            record.step_type = r.stepType;
        }
        record.device_mac = mac;
        record.server_id = 0;
        records.append(record);
    }
    // The band may forget what it sent once acknowledged: acknowledge only
    // what is safely stored.
    if (!WatchDataManager::sharedInstanse().insertCoreData(records)) {
        log(QStringLiteral("step records not stored, packet %1 left unacknowledged").arg(sequence));
        return;
    }
    if (v2)
        sendAck(sequence, WatchDataStepRecords2);
    else
        send(MmBpResponses::stepRecordsResponseFrame(sequence));
}

void BleCommunicator::handleSyncDone(quint16 sequence, const QByteArray &packet)
{
    const auto report = SyncDoneReport::parse(packet);
    if (!report) {
        log(QStringLiteral("bad sync done: %1").arg(report.errorText()));
        return;
    }
    log(QStringLiteral("同步成功"));
    sendAck(sequence, WatchDataSyncDone);
    UserDefaults &prefs = defaults();
    prefs.setObject(QString::number(report->batteryLevel), PreferenceKeys::Watchbattery);
    prefs.setObject(Clock::now(), PreferenceKeys::Watchlastsyncdate);
    if (m_central.connectReason() == ConnectReasonSync) {
        post(NotificationNames::SyncData);
        m_central.setSyncFinished(true);
    }
    if (report->carriesAlarm) {
        prefs.setInteger(report->alarmOn ? 1 : 0, PreferenceKeys::AlarmDefault);
        if (report->alarmOn) {
            prefs.setObject(QString::number(report->alarmHour), PreferenceKeys::AlarmHour);
            prefs.setObject(QString::number(report->alarmMinute), PreferenceKeys::AlarmMinite);
        }
    }
    // During a firmware transfer the link stays open for its chunk requests.
    if (!m_updaterom) {
        m_central.closenotification();
        m_central.disconnectToPeripheral(m_central.connectedDevice());
        post(NotificationNames::SyncFinished);
    }
}

void BleCommunicator::handleVersionReport(quint16 sequence, const VersionReport &report)
{
    UserDefaults &prefs = defaults();
    const QString version = QString::number(report.firmwareVersion);
    log(QStringLiteral("BluetoothLeService version = %1, %2").arg(version, report.modelCode));
    prefs.setObject(version, PreferenceKeys::Watchversion);
    const qint64 serverVersion = prefs.integerForKey(PreferenceKeys::Serverwatchversion);
    const QString serverModel = prefs.stringForKey(PreferenceKeys::Serverwatchmodel);

    const QVariant stored = prefs.objectForKey(PreferenceKeys::CurrentDeviceInfo);
    QString currentMac;
    if (stored.isValid()) {
        QVariantMap device = stored.toMap();
        device.insert(QStringLiteral("DeviceModel"), report.modelCode);
        prefs.setObject(device, PreferenceKeys::CurrentDeviceInfo);
        currentMac = device.value(QStringLiteral("Mac")).toString();
    }
    prefs.setObject(version, PreferenceKeys::DeviceVer);
    if (!currentMac.isEmpty())
        WatchDataManager::sharedInstanse().updateDeviceWithMac(currentMac, report.modelCode, version);
    log(QStringLiteral("BluetoothLeService serverVersion = %1, localVersion = %2, localModel = %3, serverModel = %4")
            .arg(serverVersion).arg(version, report.modelCode, serverModel));

    if (report.firmwareVersion < serverVersion && !report.modelCode.isEmpty() && report.modelCode == serverModel) {
        if (!(m_offer && m_offer(sequence)))
            sendAck(sequence, WatchDataVersionReport);
        return;
    }
    log(QStringLiteral("检查固件版本"));
    const QDateTime queried = prefs.objectForKey(PreferenceKeys::QueryServerTime).toDateTime();
    const QDateTime now = Clock::now();
    if (!queried.isValid() || queried.secsTo(now) != 0) {
        log(QStringLiteral("检测固件queryTime=%1now=%2interval=%3").arg(queried.toString(), now.toString()).arg(queried.isValid() ? queried.secsTo(now) : 0));
        log(QStringLiteral("检查固件进入比较"));
        if (m_check)
            m_check(prefs.stringForKey(PreferenceKeys::LastWatch), version, report.modelCode);
    }
    sendAck(sequence, WatchDataVersionReport);
}

void BleCommunicator::handleLinkReady()
{
    switch (m_central.connectReason()) {
    case ConnectReasonBind:
        sendBindRequest();
        if (statusPresenter())
            statusPresenter()(QStringLiteral("正在发送绑定请求\n请按手环上键绑定"));
        break;
    case ConnectReasonCallNotify:
        sendnotificationopen();
        break;
    case ConnectReasonAlarmOn:
        sendAlarmnotificationopen();
        break;
    case ConnectReasonAlarmOff:
        sendAlarmnotificationClose();
        break;
    case ConnectReasonReadAlarms:
        sendReadAlarm();
        break;
    case ConnectReasonScreenLight: {
        const bool on = defaults().boolForKey(PreferenceKeys::ScreenLightDefault);
        sendScrenSetConfig(on ? 1 : 0);
        post(on ? NotificationNames::OpenScreenOK : NotificationNames::CloseScreenOK);
        break;
    }
    case ConnectReasonClosePairing:
        sendCloseBlePeidui();
        break;
    default:
        sendSyncCmd();
        break;
    }
}

void BleCommunicator::handleControl(const QByteArray &body)
{
    const auto reply = WatchControlReply::parse(body);
    if (!reply)
        return; // other answers are consumed without effect
    switch (reply->kind) {
    case WatchControlReply::AlarmList:
        AlarmManager::sharedInstance().refill(reply->alarmList);
        post(NotificationNames::AlarmReadOk);
        break;
    case WatchControlReply::AlarmEntryWritten:
        post(NotificationNames::AlarmSetOk);
        WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral("新闹钟设置成功  \n"));
        break;
    case WatchControlReply::SingleAlarmWritten:
        m_central.closenotification();
        m_central.disconnectToPeripheral(m_central.connectedDevice());
        post(NotificationNames::SingleAlarmSetOk);
        WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral("闹钟设置成功  \n"));
        break;
    case WatchControlReply::Bind:
        post(NotificationNames::BindStartTimeNotification);
        if (reply->bindResult == BindResultTimeout)
            post(NotificationNames::TimeOutNotification);
        else if (reply->bindResult == BindResultAccepted)
            post(NotificationNames::SuccessNotification);
        else if (reply->bindResult == BindResultRejected)
            post(NotificationNames::RejectNotification);
        break;
    }
}

bool BleCommunicator::sendBindRequest()
{
    send(WatchFrameBuilder::bindRequestFromUserDefaults());
    return true;
}

void BleCommunicator::sendAlarmnotificationopen()
{
    send(WatchFrameBuilder::singleAlarmOnFromUserDefaults());
}

void BleCommunicator::sendAlarmnotificationClose()
{
    send(WatchFrameBuilder::singleAlarmOff());
}

bool BleCommunicator::sendAlarmConfigWithIndex(quint8 index, bool enable, quint8 hour, quint8 minute)
{
    send(WatchFrameBuilder::alarmEntry(index, enable ? 1 : 0, hour, minute));
    return true;
}

bool BleCommunicator::sendScrenSetConfig(int on)
{
    send(WatchFrameBuilder::screenLight(on != 0));
    return true;
}

bool BleCommunicator::sendReadAlarm()
{
    send(WatchFrameBuilder::readAlarms());
    return true;
}

bool BleCommunicator::sendCloseBlePeidui()
{
    send(WatchFrameBuilder::closePairing());
    return true;
}

void BleCommunicator::sendnotificationopen()
{
    // Handed to the central like every frame; under the call-notify reason
    // only the write right after discovery reaches the wearable.
    send(callNotifyFrame());
}

QByteArray BleCommunicator::callNotifyFrame()
{
    return WatchFrameBuilder::callNotify();
}
