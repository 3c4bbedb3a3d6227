#pragma once

#include "store/Watch_Data.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class HttpResult;

// The Home tab's exchange of step records with the service host: the
// download of what the host holds for the bound device since the last sync
// time (app.do "downloadstep"), stored under the device it was asked for
// (the host's new sync time only while that device is still the bound one),
// then the upload of every record without a server id (appsubmit.do
// "submitstep"), grouped by device, at most kBatchSize per request. The
// store work runs on the main thread as the replies arrive. A logout ends
// the requests still out (ServiceRequest): the exchange stores nothing more,
// sets no mark, and settles.
//
// Nothing is lost or counted twice: a server id is recorded only from a
// RetCode 1 reply, only for a receipt that matches a record of that batch,
// a batch in one transaction; a failed batch stays unsent for the next
// exchange; records still on their way are not sent again meanwhile; records
// without a device are never sent.
class StepExchange : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBatchSize = 100;
    static constexpr int kDownloadLimit = 3000;
    static inline const QString kDownloadSucceeded = QStringLiteral("success");

    explicit StepExchange(QObject *parent = nullptr);

    // The download, then (on every reply) the upload. With no bound device
    // there is nothing to download and the upload runs at once.
    void downLoadStepDataWithStartTime(qint64 startTime, qint64 endTime, int limit);
    void uploadStepData();

    // Requests of this exchange still waiting for their reply.
    int pendingRequests() const { return m_pending; }

signals:
    // A download reply was handled (stored or refused) and its upload sent.
    void downloadHandled();
    // Every request sent so far has had its reply or failed (after the
    // upload's mark, StepUploadMark, when the host took records).
    void settled();

private:
    // Start, end and device of a record.
    using RecordKey = QString;

    void handleDownload(const QString &mac, qint64 storeGeneration, const HttpResult &result);
    void sendBatch(const QString &mac, const QList<Watch_Data> &batch);
    void handleUpload(const QString &mac, const QList<Watch_Data> &batch, const HttpResult &result);
    void requestDone();
    static RecordKey keyOf(const Watch_Data &record, const QString &mac);

    QSet<RecordKey> m_inFlight;
    int m_pending = 0;
    bool m_uploaded = false; // the host took records since the last settling
};
