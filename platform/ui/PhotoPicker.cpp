#include "platform/ui/PhotoPicker.h"

#include "platform/core/SharedService.h"
#include "platform/ui/DesktopPhotoPicker.h"
#include "platform/ui/Screen.h"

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
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

QImage PhotoPicker::screenSized(const QImage &image, int longestSide)
{
    const int longest = std::max(image.width(), image.height());
    if (image.isNull() || longestSide <= 0 || longest <= longestSide)
        return image;
    const qreal factor = qreal(longestSide) / longest;
    const QSize size(std::max(1, int(std::lround(image.width() * factor))),
                     std::max(1, int(std::lround(image.height() * factor))));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

PhotoPicker::Finished PhotoPicker::finish(QList<PhotoAsset> chosen, const Options &options, int longestSide)
{
    Finished finished;
    finished.unreadable = int(chosen.removeIf([](const PhotoAsset &asset) { return asset.image.isNull(); }));
    if (options.maximumCount > 0 && chosen.size() > options.maximumCount) {
        finished.surplus = int(chosen.size()) - options.maximumCount;
        chosen.resize(options.maximumCount);
    }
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
    return parts.join(QStringLiteral("；"));
}
