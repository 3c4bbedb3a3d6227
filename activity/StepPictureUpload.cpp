#include "activity/StepPictureUpload.h"

#include "activity/StepPictureReply.h"
#include "platform/core/BackgroundQueue.h"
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
    // Writing the picture and encoding it again for the post take long for a
    // large one: both are done off the GUI thread, in one piece, so that the
    // next picture cannot replace the file between them. The upload goes on
    // even when the page went meanwhile.
    BackgroundQueue::startInOrder<std::optional<QByteArray>>(
        QCoreApplication::instance(),
        [image, path]() -> std::optional<QByteArray> {
            QFile::remove(path);
            QSaveFile file(path);
            if (!Sandbox::openPrivateFile(file) || !image.save(&file, "JPG", 100) || !file.commit())
                return std::nullopt;
            return RequestPostUploadHelper::pictureBytes(path);
        },
        [self = QPointer<StepPictureUpload>(this), path, segment,
         session = ServiceRequest::currentSession()](const std::optional<QByteArray> &picture) {
            // A logout meanwhile ends it: the walk was the user's who left.
            if (ServiceRequest::currentSession() != session)
                return;
            if (!picture) {
                if (self)
                    emit self->notRecorded(segment.startTime);
                return;
            }
            uploadImageWithImage(self, *picture, path, segment);
        });
}

void StepPictureUpload::uploadImageWithImage(QPointer<StepPictureUpload> self, const QByteArray &picture,
                                             const QString &path, const Segment &segment)
{
    const qint64 userId = ServiceRequest::userId();
    const QString fileName = QStringLiteral("%1_%2_cellImg.jpg").arg(userId).arg(Clock::nowMs() / 1000);
    const QUrl url = ServiceRequest::addressWithoutMethod(
        kPath, HttpQuery{{QStringLiteral("qzuserid"), QString::number(userId)},
                         {QStringLiteral("starttime"), QString::number(segment.startTime)},
                         {QStringLiteral("devicemac"), segment.deviceMac}});
    // The reply is recorded even when the page has gone.
    RequestPostUploadHelper::postPicture(
        url, {}, picture, fileName, QCoreApplication::instance(),
        [self, segment, path](const HttpResult &result) {
            if (ServiceRequest::isCancelled(result))
                return;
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
