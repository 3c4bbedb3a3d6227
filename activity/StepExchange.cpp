#include "activity/StepExchange.h"

#include "activity/StepUploadMark.h"
#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"
#include "store/Step_Picture.h"
#include "store/WatchDataManager.h"

#include <QJsonArray>
#include <QMap>

#include <utility>

namespace {

const QString kDownloadPath = QStringLiteral("app.do");
const QString kUploadPath = QStringLiteral("appsubmit.do");

// A downloaded record that no wearable could have made (see
// Watch_Data::fromDownloadedStepRecord) is left out and logged: stored, it
// would stay for good and count as sent.
QList<Watch_Data> downloadedRecords(const QJsonArray &data)
{
    QList<Watch_Data> records;
    for (qsizetype i = 0; i < data.size(); ++i) {
        QString fault = QStringLiteral("not an object");
        const std::optional<Watch_Data> record =
            data.at(i).isObject() ? Watch_Data::fromDownloadedStepRecord(data.at(i).toObject(), &fault) : std::nullopt;
        if (!record) {
            // Held and written once: a reply may carry thousands.
            WBLogSingleton::sharedSingleTon().writeLogBuffered(
                QStringLiteral(" downloadstep record %1 left out: %2 \n").arg(i).arg(fault));
            continue;
        }
        records.append(*record);
    }
    if (records.size() < data.size())
        WBLogSingleton::sharedSingleTon().flush();
    return records;
}

QList<Step_Picture> downloadedPictures(const QJsonArray &pictures)
{
    QList<Step_Picture> out;
    for (const QJsonValue &entry : pictures) {
        const QJsonObject object = entry.toObject();
        if (!object.value(QStringLiteral("picUrl")).isString() || !object.value(QStringLiteral("startTime")).isDouble())
            continue;
        out.append(Step_Picture::fromDownloadedStepPicture(object.toVariantMap()));
    }
    return out;
}

QJsonObject uploadEntry(const Watch_Data &record)
{
    return {{QStringLiteral("start_time"), record.start_time},
            {QStringLiteral("end_time"), record.end_time},
            {QStringLiteral("steps"), record.steps},
            {QStringLiteral("step_type"), record.step_type}};
}

} // namespace

StepExchange::StepExchange(QObject *parent)
    : QObject(parent)
{
}

StepExchange::RecordKey StepExchange::keyOf(const Watch_Data &record, const QString &mac)
{
    return QStringLiteral("%1:%2:%3").arg(record.start_time).arg(record.end_time).arg(mac.toUpper());
}

void StepExchange::downLoadStepDataWithStartTime(qint64 startTime, qint64 endTime, int limit)
{
    const QString mac = UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
    if (mac.isEmpty()) {
        uploadStepData();
        emit downloadHandled();
        return;
    }
    HttpRequest request = ServiceRequest::get(kDownloadPath, QStringLiteral("downloadstep"),
                                              {{QStringLiteral("devicemac"), mac},
                                               {QStringLiteral("startSearchTime"), QString::number(startTime)},
                                               {QStringLiteral("endSearchTime"), QString::number(endTime)},
                                               {QStringLiteral("downloadlimit"), QString::number(limit)}});
    request.timeoutMs = ServiceRequest::kStepDownloadTimeoutMs;
    ++m_pending;
    const qint64 storeGeneration = WatchDataManager::sharedInstanse().generation();
    ServiceRequest::send(request, this, [this, mac, storeGeneration](const HttpResult &result) {
        handleDownload(mac, storeGeneration, result);
    });
}

void StepExchange::handleDownload(const QString &mac, qint64 storeGeneration, const HttpResult &result)
{
    // No reply at all: nothing stored and nothing uploaded, as before.
    if (result.ok()) {
        const QJsonObject &reply = result.json;
        if (ServiceResult::find(reply) == RetCodeAccepted) {
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            defaults.setObject(kDownloadSucceeded, PreferenceKeys::DownLoadStatus);
            // Without a sync time the last one stays: dropping it would
            // download everything again next time.
            // A number that is no whole stamp in range counts as none.
            // A store that began afresh since the request was sent wants
            // everything from the start, whatever this reply covered. The
            // sync time is the asked band's: once another band is current
            // (or none), it would make that band's download skip its own
            // records before it.
            const qint64 syncTime = reply.value(QStringLiteral("SyncTime")).toInteger(-1);
            const bool stillCurrent =
                defaults.stringForKey(PreferenceKeys::LastWatch).compare(mac, Qt::CaseInsensitive) == 0;
            if (syncTime >= 0 && stillCurrent && WatchDataManager::sharedInstanse().generation() == storeGeneration)
                defaults.setInteger(syncTime, PreferenceKeys::SyncTime);
            const QList<Watch_Data> records = downloadedRecords(reply.value(QStringLiteral("data")).toArray());
            if (!records.isEmpty())
                WatchDataManager::sharedInstanse().insertCoreDataAfterDownLoad(records, mac);
            const QList<Step_Picture> pictures = downloadedPictures(reply.value(QStringLiteral("pic")).toArray());
            if (!pictures.isEmpty())
                WatchDataManager::sharedInstanse().insertPicUrlAfterDownLoad(pictures, mac);
        }
        uploadStepData();
        emit downloadHandled();
    }
    requestDone();
}

void StepExchange::uploadStepData()
{
    const QList<Watch_Data> unsent = WatchDataManager::sharedInstanse().qureStepDataWithPredicate(
        WatchDataCondition::notUploaded());
    // Grouped by device, each group under its own MAC; records on their way
    // in an earlier exchange are left to it.
    QMap<QString, QList<Watch_Data>> byDevice;
    for (const Watch_Data &record : unsent) {
        const QString mac = record.device_mac.toUpper();
        if (mac.isEmpty() || m_inFlight.contains(keyOf(record, mac)))
            continue;
        byDevice[mac].append(record);
    }
    for (auto group = byDevice.cbegin(); group != byDevice.cend(); ++group) {
        const QList<Watch_Data> &records = group.value();
        for (qsizetype first = 0; first < records.size(); first += kBatchSize)
            sendBatch(group.key(), records.mid(first, kBatchSize));
    }
}

void StepExchange::sendBatch(const QString &mac, const QList<Watch_Data> &batch)
{
    QJsonArray entries;
    for (const Watch_Data &record : batch) {
        entries.append(uploadEntry(record));
        m_inFlight.insert(keyOf(record, mac));
    }
    HttpRequest request = ServiceRequest::jsonPost(kUploadPath, QStringLiteral("submitstep"),
                                                   {{QStringLiteral("devicemac"), mac}},
                                                   {{QStringLiteral("data"), entries}});
    // The host may label its receipts as any of these; refusing one would
    // leave the records unsent and send them again after every sync.
    request.acceptableContentTypes = {QStringLiteral("application/json"), QStringLiteral("text/json"),
                                      QStringLiteral("text/javascript"), QStringLiteral("text/html"),
                                      QStringLiteral("text/css")};
    ++m_pending;
    ServiceRequest::send(request, this,
                         [this, mac, batch](const HttpResult &result) { handleUpload(mac, batch, result); });
}

void StepExchange::handleUpload(const QString &mac, const QList<Watch_Data> &batch, const HttpResult &result)
{
    for (const Watch_Data &record : batch)
        m_inFlight.remove(keyOf(record, mac));
    // A logout came first: the mark belonged to the user who left.
    if (ServiceRequest::isCancelled(result))
        m_uploaded = false;
    if (result.ok() && ServiceResult::find(result.json) == RetCodeAccepted) {
        m_uploaded = true;
        QSet<QPair<qint64, qint64>> sent;
        for (const Watch_Data &record : batch)
            sent.insert({record.start_time, record.end_time});
        QList<Watch_Data> receipts;
        for (const QJsonValue &entry : result.json.value(QStringLiteral("data")).toArray()) {
            const QJsonObject receipt = entry.toObject();
            Watch_Data row;
            // Values out of range or not whole read 0 and match nothing.
            row.start_time = receipt.value(QStringLiteral("startTime")).toInteger();
            row.end_time = receipt.value(QStringLiteral("endTime")).toInteger();
            row.server_id = receipt.value(QStringLiteral("serverId")).toInteger();
            // Only a receipt for a record of this batch, with an id, counts.
            if (row.server_id > 0 && sent.contains({row.start_time, row.end_time}))
                receipts.append(row);
        }
        if (!receipts.isEmpty())
            WatchDataManager::sharedInstanse().updateServerIds(receipts, mac);
    }
    requestDone();
}

void StepExchange::requestDone()
{
    if (--m_pending != 0)
        return;
    // The host holds new records now: ranks asked before rank without them.
    if (std::exchange(m_uploaded, false))
        StepUploadMark::markUploaded();
    emit settled();
}
