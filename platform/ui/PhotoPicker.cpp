/*
 * Provides the shared photo picker, with DesktopPhotoPicker as the default and a replaceable
 * instance, plus static helpers a concrete picker uses in order. readPicture reads each file at a
 * reduced size, finish drops unreadable and surplus photos and then crops and scales the rest, and
 * answer reports what was left out before handing the photos to the completion.
 */
#include "platform/ui/PhotoPicker.h"

#include "platform/core/SharedService.h"
#include "platform/ui/DesktopPhotoPicker.h"
#include "platform/ui/Screen.h"

#include <QImageReader>
#include <QObject>
#include <QStringList>

#include <cmath>

PhotoPicker &PhotoPicker::shared() { return SharedService<PhotoPicker, DesktopPhotoPicker>::instance(); }

void PhotoPicker::setShared(std::unique_ptr<PhotoPicker> picker)
{
    SharedService<PhotoPicker, DesktopPhotoPicker>::replace(std::move(picker));
}

QImage PhotoPicker::editedImage(const QImage &image)
{
    if (image.isNull())
        return image;
    const int side = std::min(image.width(), image.height());
    // Takes the centred square; 4000×3000 gives side 3000 at offset (500, 0).
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

namespace {

// `size` scaled by `factor`, at least one pixel each way.
QSize scaledBy(const QSize &size, qreal factor)
{
    // Rounding can reach zero for a thin image, so each side is kept at least 1.
    return QSize(std::max(1, int(std::lround(size.width() * factor))),
                 std::max(1, int(std::lround(size.height() * factor))));
}

// `size` with its longest side at most `longestSide`.
QSize fittedSize(const QSize &size, int longestSide)
{
    const int longest = std::max(size.width(), size.height());
    // A limit of zero or below means no limit.
    if (longestSide <= 0 || longest <= longestSide)
        return size;
    return scaledBy(size, qreal(longestSide) / longest);
}

} // namespace

QImage PhotoPicker::screenSized(const QImage &image, int longestSide)
{
    const QSize size = fittedSize(image.size(), longestSide);
    if (image.isNull() || size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage PhotoPicker::readPicture(const QString &file, bool edited, int longestSide)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // The size as stored, before any turn: a turn keeps the longest and the
    // shortest side.
    const QSize stored = reader.size();
    // When the reader cannot tell the size up front, the picture is read as stored.
    if (stored.isEmpty())
        return reader.read();
    QSize size = stored;
    // For 4000×3000 with a limit of 2000, an edited read scales by 2000/3000 to 2667×2000, so the
    // later square crop is 2000. An unedited read scales by 0.5 to 2000×1500.
    const int fitted = edited ? std::min(size.width(), size.height()) : std::max(size.width(), size.height());
    if (longestSide > 0 && fitted > longestSide)
        size = scaledBy(size, qreal(longestSide) / fitted);
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxReadPixels)
        size = scaledBy(size, std::sqrt(qreal(kMaxReadPixels) / qreal(pixels)));
    if (size != stored) {
        reader.setScaledSize(size);
        // The high quality read decodes with the finer transform and scales
        // the rest smoothly.
        reader.setQuality(100);
    }
    return reader.read();
}

PhotoPicker::Finished PhotoPicker::finish(QList<PhotoAsset> chosen, const Options &options, int longestSide)
{
    Finished finished;
    // removeIf returns how many it removed, which becomes the unreadable count.
    finished.unreadable = int(chosen.removeIf([](const PhotoAsset &asset) { return asset.image.isNull(); }));
    if (options.maximumCount > 0 && chosen.size() > options.maximumCount) {
        finished.surplus = int(chosen.size()) - options.maximumCount;
        chosen.resize(options.maximumCount);
    }
    // The minimum is at least 1, so an empty pick returns an empty list, read as a cancel, while
    // the counts are still reported.
    if (chosen.size() < std::max(1, options.minimumCount))
        return finished;
    for (PhotoAsset &asset : chosen) {
        if (options.allowsEditing)
            asset.image = editedImage(asset.image);
        asset.image = screenSized(asset.image, longestSide);
    }
    finished.chosen = chosen;
    return finished;
}

int PhotoPicker::longestSideFor(const Options &options)
{
    // 0 tells screenSized and readPicture to keep the full size.
    return options.fitsScreen ? Screen::longestPixelSide() : 0;
}

void PhotoPicker::answer(const Options &options, const Finished &finished, const Completion &done)
{
    const QString notice = leftOutNotice(finished, options.maximumCount);
    if (!notice.isEmpty() && options.notice)
        options.notice(notice);
    done(finished.chosen);
}

QString PhotoPicker::leftOutNotice(const Finished &finished, int maximumCount)
{
    QStringList parts;
    if (finished.unreadable > 0)
        parts << QObject::tr("%1个文件不是可读的图片,未添加").arg(finished.unreadable);
    if (finished.surplus > 0)
        parts << QObject::tr("最多%1张照片,多出的%2张未添加").arg(maximumCount).arg(finished.surplus);
    // The parts are joined with a full-width semicolon.
    return parts.join(QStringLiteral("；"));
}
