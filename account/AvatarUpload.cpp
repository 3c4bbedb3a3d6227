#include "account/AvatarUpload.h"

#include "account/AccountRequests.h"
#include "account/ProfileReply.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "service/RequestPostUploadHelper.h"
#include "service/ServiceRequest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>

AvatarUpload::AvatarUpload(QObject *parent)
    : QObject(parent)
{
}

QString AvatarUpload::selfPhotoPath()
{
    return QDir(Sandbox::documents()).filePath(QStringLiteral("selfPhoto.jpg"));
}

void AvatarUpload::pictureChosen(const QImage &image)
{
    // The wait belongs to the application, like the upload after it: the
    // picture goes up even when the page is left within the half second.
    const quint64 upload = ++m_lastUpload;
    // A logout within it does not end it: the picture is the user's who chose it.
    Timer::singleShot(QCoreApplication::instance(), kSaveDelayMs,
                      [self = QPointer<AvatarUpload>(this), upload, image, chooser = Chooser::current()] {
                          save(self, upload, image, chooser);
                      });
}

AvatarUpload::Chooser AvatarUpload::Chooser::current()
{
    return {ServiceRequest::userId(), ServiceRequest::currentSession()};
}

bool AvatarUpload::Chooser::stillLoggedIn() const
{
    return UserSession::isCurrent(session);
}

QImage AvatarUpload::thumbnailWithImageWithoutScale(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    QImage thumbnail(size, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QRectF drawn;
    const qreal targetRatio = qreal(size.width()) / size.height();
    const qreal imageRatio = qreal(image.width()) / image.height();
    if (targetRatio > imageRatio) {
        const qreal width = image.width() * qreal(size.height()) / image.height();
        drawn = QRectF((size.width() - width) / 2, 0, width, size.height());
    } else {
        const qreal height = image.height() * qreal(size.width()) / image.width();
        drawn = QRectF(0, (size.height() - height) / 2, size.width(), height);
    }
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(drawn, image);
    return thumbnail;
}

void AvatarUpload::saveImage(const QImage &image)
{
    save(this, ++m_lastUpload, image, Chooser::current());
}

void AvatarUpload::save(QPointer<AvatarUpload> self, quint64 upload, const QImage &image, const Chooser &chooser)
{
    const QString path = selfPhotoPath();
    // The thumbnail and the picture for the post take long to make from a
    // large picture: they are made off the GUI thread. The file is written
    // back on the GUI thread, where a logout removes it, and only while the
    // user who chose the picture is still logged in; the picture goes up in
    // any case, also when the page went meanwhile.
    BackgroundQueue::startInOrder<std::optional<Thumbnail>>(
        QCoreApplication::instance(), [image] { return thumbnailFiles(image); },
        [self, upload, path, chooser](const std::optional<Thumbnail> &made) {
            const bool loggedIn = chooser.stillLoggedIn();
            if (!made || (loggedIn && !writeThumbnail(path, made->jpeg))) {
                if (self && loggedIn)
                    emit self->failed();
                return;
            }
            uploadImageWithImage(self, upload, path, made->picture, chooser);
        });
}

std::optional<AvatarUpload::Thumbnail> AvatarUpload::thumbnailFiles(const QImage &image)
{
    const QImage thumbnail = thumbnailWithImageWithoutScale(image, QSize(kSide, kSide));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (thumbnail.isNull() || !buffer.open(QIODevice::WriteOnly) || !thumbnail.save(&buffer, "JPG", 100))
        return std::nullopt;
    // The post carries the file's picture, as read back from the JPEG.
    const QByteArray picture = RequestPostUploadHelper::encodedImage(QImage::fromData(jpeg, "JPG"));
    if (picture.isEmpty())
        return std::nullopt;
    return Thumbnail{jpeg, picture};
}

bool AvatarUpload::writeThumbnail(const QString &path, const QByteArray &jpeg)
{
    QFile::remove(path);
    QSaveFile file(path);
    return Sandbox::openPrivateFile(file) && file.write(jpeg) == jpeg.size() && file.commit();
}

void AvatarUpload::uploadImageWithImage(QPointer<AvatarUpload> self, quint64 upload, const QString &path,
                                        const QByteArray &picture, const Chooser &chooser)
{
    const QString fileName = AccountRequests::avatarFileName(chooser.userId, Clock::nowMs() / 1000);
    // The reply is awaited even when the page has gone; the post goes on
    // after a logout, under the user who chose the picture.
    RequestPostUploadHelper::postPicture(
        AccountRequests::avatarUpload(chooser.userId), {}, picture, fileName, QCoreApplication::instance(),
        [self, upload, fileName, path, chooser](const HttpResult &result) {
            // The user logged out first: nothing is theirs to change here.
            if (!chooser.stillLoggedIn())
                return;
            if (!ProfileReply::changed(result)) {
                if (self)
                    emit self->failed();
                return;
            }
            if (self && self->m_stored > upload)
                return; // a newer picture is the avatar already
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            defaults.setObject(AccountRequests::avatarAddress(fileName).toString(), PreferenceKeys::HeadImgUrl);
            defaults.synchronize();
            // The pages that show the avatar redraw, whichever is in front.
            NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
            if (!self)
                return;
            self->m_stored = upload;
            if (QFile::exists(path))
                emit self->stored(QImage(path));
        },
        chooser.session, ServiceRequest::AtSessionEnd::GoOn);
}
