#pragma once

#include "platform/ui/PhotoPicker.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <algorithm>

class DSComposePhotoViewCell;
class QPushButton;
class QScrollArea;

// The chosen photos of a new moment: a row of 80 × 80 tiles that a sideways
// drag or the wheel scrolls, each with a delete button (none while a pick is
// being prepared), then a pending tile for each photo still being prepared, and the photos to upload derived from
// the picker's assets in their order. The add button is hidden until the
// owner shows it; the owner reloads the grid after setting the assets.
class DSComposePhotosView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kItemSide = 80;
    static constexpr int kSpacing = 5;

    explicit DSComposePhotosView(QWidget *parent = nullptr);

    QScrollArea *collectionView();
    QPushButton *addButton() const { return m_addButton; }

    const QList<PhotoAsset> &assetsArray() const { return m_assetsArray; }
    // Keeps the assets and rebuilds the photos to upload; does not reload.
    void setAssetsArray(const QList<PhotoAsset> &assets);
    const QList<QImage> &selectedPhotos() const { return m_selectedPhotos; }

    // Photos the picker is still preparing: shown as pending tiles after
    // the chosen ones until the pick answers. Does not reload.
    int preparingCount() const { return m_preparingCount; }
    void setPreparingCount(int count) { m_preparingCount = std::max(0, count); }

    void reloadData();
    QList<DSComposePhotoViewCell *> cells() const { return m_cells; }
    // The delete button of the tile whose button carries tag `tag`.
    void deleteView(int tag);

private:
    void rebuildSelectedPhotos();

    QScrollArea *m_collectionView = nullptr;
    QPushButton *m_addButton = nullptr;
    QList<PhotoAsset> m_assetsArray;
    QList<QImage> m_selectedPhotos;
    QList<DSComposePhotoViewCell *> m_cells;
    int m_preparingCount = 0;
};
