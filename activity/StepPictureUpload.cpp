#include "activity/StepPictureUpload.h"

#include "activity/StepPictureReply.h"
#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Timer.h"
#include "service/RequestPostUploadHelper.h"
#include "service/ServiceRequest.h"
#include "store/WatchDataManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

StepPictureUpload::StepPictureUpload(QObject *parent)
    : QObject(parent)
{
}

QString StepPictureUpload::temporaryPath()
{
    return Sandbox::documents() + QLatin1Char('/') + kFileName;
}

void StepPictureUpload::pictureChosen(const QImage &image)
{
    if (!m_hasSegment || image.isNull())
        return;
    const Segment segment = m_segment;
    Timer::singleShot(this, kSaveDelayMs, [this, image, segment] { saveImage(image, segment); });
}

void StepPictureUpload::saveImage(const QImage &image, const Segment &segment)
{
    const QString path = temporaryPath();
    QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 100) || !file.commit())
        return;
    uploadImageWithImage(path, segment);
}

void StepPictureUpload::uploadImageWithImage(const QString &path, const Segment &segment)
{
    const qint64 userId = ServiceRequest::userId();
    const QString fileName = QStringLiteral("%1_%2_cellImg.jpg").arg(userId).arg(Clock::nowMs() / 1000);
    const QUrl url = ServiceRequest::addressWithoutMethod(
        kPath, HttpQuery{{QStringLiteral("qzuserid"), QString::number(userId)},
                         {QStringLiteral("starttime"), QString::number(segment.startTime)},
                         {QStringLiteral("devicemac"), segment.deviceMac}});
    // The reply is recorded even when the page has gone.
    RequestPostUploadHelper::postRequestWithURL(
        url, {}, path, fileName, QCoreApplication::instance(),
        [self = QPointer<StepPictureUpload>(this), segment, path](const HttpResult &result) {
            const std::optional<QString> picUrl = StepPictureReply::picUrl(result);
            if (!picUrl) {
                // The temporary file stays until the next picture.
                if (self)
                    emit self->notRecorded(segment.startTime);
                return;
            }
            WatchDataManager::sharedInstanse().updateWatchDtaWithStartTime(segment.startTime, segment.deviceMac,
                                                                           *picUrl);
            QFile::remove(path);
            if (self)
                emit self->recorded(segment.startTime, segment.deviceMac, *picUrl);
        });
}
