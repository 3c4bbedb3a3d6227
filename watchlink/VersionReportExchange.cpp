#include "watchlink/VersionReportExchange.h"

#include "platform/core/Clock.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/LinkLog.h"
#include "watchlink/LinkPreferences.h"
#include "watchlink/StepRecordSink.h"
#include "watchlink/VersionReport.h"
#include "watchlink/WatchDispatcher.h"
#include "watchlink/WatchFrameBuilder.h"

void VersionReportExchange::attach(WatchDispatcher &dispatcher)
{
    dispatcher.on(WatchCmdDataRequest, WatchDataVersionReport, [this](const WatchFrame &frame) {
        const auto report = VersionReport::parse(frame.body);
        if (report)
            handle(frame.header.sequence, report.value());
        else
            LinkLog::write(QStringLiteral("bad version report: %1").arg(report.errorText()));
    });
}

void VersionReportExchange::handle(quint16 sequence, const VersionReport &report)
{
    LinkPreferences &prefs = m_communicator.preferences();
    const QString version = QString::number(report.firmwareVersion);
    LinkLog::write(QStringLiteral("BluetoothLeService version = %1, %2").arg(version, report.modelCode));
    // The report describes the band on this link, which a binding links
    // before it becomes current: its own stored row, never the current one's.
    m_communicator.recordBandVersion(version, report.modelCode);
    const qint64 serverVersion = prefs.serverFirmwareVersion();
    const QString serverModel = prefs.serverFirmwareModel();
    LinkLog::write(QStringLiteral("BluetoothLeService serverVersion = %1, localVersion = %2, localModel = %3, serverModel = %4")
                       .arg(serverVersion).arg(version, report.modelCode, serverModel));

    const QByteArray ack = WatchFrameBuilder::dataAck(sequence, WatchDataVersionReport);
    if (report.firmwareVersion < serverVersion && !report.modelCode.isEmpty() && report.modelCode == serverModel) {
        // An install holds the link for its pieces and closes it at its end:
        // a page or a bind using this link for its own exchange keeps it, and
        // the image is offered on the next link that is free for it.
        if (m_communicator.linkTakenForOtherWork()) {
            LinkLog::write(QStringLiteral("firmware offer left for a later link: reason %1 holds this one")
                               .arg(m_communicator.link().connectReason()));
            m_communicator.sendFrame(ack);
            return;
        }
        if (!(m_offer && m_offer(sequence, report.modelCode)))
            m_communicator.sendFrame(ack);
        return;
    }
    checkWithService(version, report.modelCode);
    m_communicator.sendFrame(ack);
}

void VersionReportExchange::checkWithService(const QString &version, const QString &model)
{
    LinkLog::write(QStringLiteral("检查固件版本"));
    // Skipped only when the service was asked less than a second ago.
    const QDateTime queried = m_communicator.preferences().firmwareQueryTime();
    const QDateTime now = Clock::now();
    if (queried.isValid() && queried.secsTo(now) == 0)
        return;
    LinkLog::write(QStringLiteral("检测固件queryTime=%1now=%2interval=%3")
                       .arg(queried.toString(), now.toString())
                       .arg(queried.isValid() ? queried.secsTo(now) : 0));
    LinkLog::write(QStringLiteral("检查固件进入比较"));
    m_communicator.checkFirmware(m_communicator.preferences().boundWatchMac(), version, model);
}
