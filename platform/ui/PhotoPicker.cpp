#include "platform/ui/PhotoPicker.h"

#include "platform/core/SharedService.h"
#include "platform/ui/DesktopPhotoPicker.h"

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

QList<PhotoAsset> PhotoPicker::finish(QList<PhotoAsset> chosen, const Options &options)
{
    chosen.removeIf([](const PhotoAsset &asset) { return asset.image.isNull(); });
    if (options.maximumCount > 0 && chosen.size() > options.maximumCount)
        chosen.resize(options.maximumCount);
    if (chosen.size() < std::max(1, options.minimumCount))
        return {};
    if (options.allowsEditing) {
        for (PhotoAsset &asset : chosen)
            asset.image = editedImage(asset.image);
    }
    return chosen;
}
