/*
 * Carries the avatar change from sheet to stored address: sheet, picker, delayed save, thumbnail
 * file, upload, then preference and callback. The picker and timer steps hold a QPointer to the
 * upload and stop once it is gone. The upload reply still writes headImgUrl in that case and only
 * skips the callback. The thumbnail replaces the file at LogoutAction::selfPhotoPath before it is
 * sent.
 */
#include "account/pages/AvatarUpload.h"

#include "account/ProfileChange.h"
#include "account/pages/LogoutAction.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/PhotoPicker.h"
#include "service/RequestPostUploadHelper.h"
#include "service/ServiceRequest.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSaveFile>

AvatarUpload::AvatarUpload(QWidget *presenter, std::function<void(const QImage &)> stored)
    : QObject(presenter)
    , m_presenter(presenter)
    , m_stored(std::move(stored))
{
}

void AvatarUpload::setHeaderImage()
{
    auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    connect(sheet, &ActionSheet::clickedButtonAtIndex, this, [this, sheet](int index) {
        pickFrom(index - sheet->firstOtherButtonIndex());
    });
    sheet->showInView(m_presenter);
}

void AvatarUpload::pickFrom(int sheetButton)
{
    // The sheet's index counted from its first other button: 0 the camera, 1 the library; anything
    // else ends here.
    if (sheetButton != 0 && sheetButton != 1)
        return; // the cancel button
    PhotoPicker::Options options;
    options.source = sheetButton == 0 ? PhotoPicker::Camera : PhotoPicker::PhotoLibrary;
    options.allowsEditing = true;
    PhotoPicker &picker = PhotoPicker::shared();
    if (!picker.isSourceTypeAvailable(options.source))
        return;
    // The upload may be gone by the time the picker replies; the QPointer turns null then.
    picker.pickPhotos(m_presenter, options, [self = QPointer<AvatarUpload>(this)](const QList<PhotoAsset> &chosen) {
        if (!self || chosen.isEmpty())
            return;
        const QImage image = chosen.first().image;
        // Saves kSaveDelayMs (500 ms) later, with the upload as the timer's context.
        Timer::singleShot(self, kSaveDelayMs, [self, image] {
            if (self)
                self->saveImage(image);
        });
    });
}

QImage AvatarUpload::thumbnailWithImageWithoutScale(const QImage &image, const QSize &size)
{
    // A null image or empty size gives a null image, which saveImage treats as a failure and
    // uploads nothing.
    if (image.isNull() || size.isEmpty())
        return QImage();
    QImage thumbnail(size, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QRectF drawn;
    const qreal targetRatio = qreal(size.width()) / size.height();
    const qreal imageRatio = qreal(image.width()) / image.height();
    // Example: a 400 × 300 image into 200 × 200 has ratio 1.33 > 1, so its height is 300 × 200 /
    // 400 = 150, drawn at (0, 25, 200, 150).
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
    const QString path = LogoutAction::selfPhotoPath();
    // The old file goes first, so a failed write leaves no picture at the path and nothing is
    // uploaded.
    QFile::remove(path);
    const QImage thumbnail = thumbnailWithImageWithoutScale(image, QSize(kSide, kSide));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the path only on commit; quality is 100.
    if (thumbnail.isNull() || !file.open(QIODevice::WriteOnly) || !thumbnail.save(&file, "JPG", 100) || !file.commit())
        return;
    uploadImageWithImage(path);
}

void AvatarUpload::uploadImageWithImage(const QString &path)
{
    const qint64 userId = ServiceRequest::userId();
    // Example: user 42 at 1234567 ms gives "42_header_1234.jpg"; the same name is used for the
    // stored address below.
    const QString fileName = QStringLiteral("%1_header_%2.jpg").arg(userId).arg(Clock::nowMs() / 1000);
    const QUrl url = ServiceRequest::addressWithoutMethod(QStringLiteral("FileUpload.action.do"),
                                                          HttpQuery{{QStringLiteral("qzuserid"), QString::number(userId)}});
    // The reply is awaited even when the page has gone.
    RequestPostUploadHelper::postRequestWithURL(
        url, {}, path, fileName, QCoreApplication::instance(),
        [self = QPointer<AvatarUpload>(this), fileName, path](const HttpResult &result) {
            // A failed reply leaves the stored address and the file as they are.
            if (!ProfileChange::succeeded(result))
                return;
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            // The address is built from the uploaded name under "header/", not read from the
            // reply.
            defaults.setObject(ServiceRequest::address(QStringLiteral("header/") + fileName).toString(),
                               PreferenceKeys::HeadImgUrl);
            defaults.synchronize();
            // The image is read back from disk, so the callback sees the saved thumbnail; it runs
            // only while the upload still exists and the file is there.
            if (self && self->m_stored && QFile::exists(path))
                self->m_stored(QImage(path));
        });
}
