#include "circle/pages/DSComposePhotosView.h"

#include "platform/ui/Images.h"
#include "platform/ui/SidewaysScroller.h"
#include "ui/DSComposePhotoViewCell.h"

#include <QImageReader>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int kGridX = 15;
constexpr int kGridY = 105;
constexpr int kAddButtonY = 200;
constexpr int kAddButtonSide = 48; // the size of "compose_pic_add"

// The picture of an asset: its ready image, else the one at its location.
QImage pictureOf(const PhotoAsset &asset)
{
    if (!asset.image.isNull() || asset.identifier.isEmpty())
        return asset.image;
    QImageReader reader(asset.identifier);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

DSComposePhotosView::DSComposePhotosView(QWidget *parent)
    : QWidget(parent)
{
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("addPhoto"));
    QIcon icon(Images::imageNamed(QStringLiteral("compose_pic_add"), QSize(kAddButtonSide, kAddButtonSide)));
    icon.addPixmap(Images::imageNamed(QStringLiteral("compose_pic_add_highlighted"), QSize(kAddButtonSide, kAddButtonSide)),
                   QIcon::Active);
    m_addButton->setIcon(icon);
    m_addButton->setIconSize(QSize(kAddButtonSide, kAddButtonSide));
    m_addButton->setFlat(true);
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_addButton->setGeometry(kGridX, kAddButtonY, kAddButtonSide, kAddButtonSide);
    m_addButton->hide();
}

QScrollArea *DSComposePhotosView::collectionView()
{
    if (m_collectionView)
        return m_collectionView;
    m_collectionView = new QScrollArea(this);
    m_collectionView->setObjectName(QStringLiteral("photoGrid"));
    m_collectionView->setGeometry(kGridX, kGridY, width() - 2 * kGridX, kItemSide);
    m_collectionView->setFrameShape(QFrame::NoFrame);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->setStyleSheet(QStringLiteral("background: transparent;"));
    m_collectionView->setWidgetResizable(false);
    // Six photos are wider than the row: a sideways drag or the wheel brings
    // the last ones and their delete buttons into view.
    new SidewaysScroller(m_collectionView);
    m_collectionView->show();
    return m_collectionView;
}

void DSComposePhotosView::setAssetsArray(const QList<PhotoAsset> &assets)
{
    m_assetsArray = assets;
    rebuildSelectedPhotos();
}

void DSComposePhotosView::rebuildSelectedPhotos()
{
    m_selectedPhotos.clear();
    for (const PhotoAsset &asset : m_assetsArray) {
        const QImage picture = pictureOf(asset);
        if (!picture.isNull())
            m_selectedPhotos.append(picture);
    }
}

void DSComposePhotosView::reloadData()
{
    QScrollArea *grid = collectionView();
    grid->setGeometry(kGridX, kGridY, width() - 2 * kGridX, kItemSide);
    auto *strip = new QWidget;
    const int count = int(m_assetsArray.size());
    const int tiles = count + m_preparingCount;
    strip->resize(qMax(0, tiles * (kItemSide + kSpacing) - kSpacing), kItemSide);
    m_cells.clear();
    for (int item = 0; item < count; ++item) {
        auto *cell = new DSComposePhotoViewCell(strip);
        cell->setGeometry(item * (kItemSide + kSpacing), 0, kItemSide, kItemSide);
        cell->setAsset(m_assetsArray.at(item));
        cell->setIndexpath(item);
        cell->deletePhotoButton()->setProperty("tag", item);
        // While a pick is being prepared it will hand back the photos chosen
        // when it began: a delete now could not hold, so none is offered.
        cell->deletePhotoButton()->setVisible(m_preparingCount == 0);
        connect(cell->deletePhotoButton(), &QPushButton::clicked, this,
                [this, button = cell->deletePhotoButton()] { deleteView(button->property("tag").toInt()); });
        m_cells.append(cell);
    }
    for (int item = count; item < tiles; ++item) {
        auto *pending = new DSComposePhotoViewCell(strip);
        pending->setGeometry(item * (kItemSide + kSpacing), 0, kItemSide, kItemSide);
        pending->showPreparing();
    }
    // The old strip goes with setWidget; a delete runs from its button, so
    // the strip is replaced only after the click has been handled.
    if (QWidget *old = grid->takeWidget())
        old->deleteLater();
    grid->setWidget(strip);
    strip->show();
}

void DSComposePhotosView::deleteView(int tag)
{
    // The pick being prepared hands back the photos chosen when it began.
    if (m_preparingCount > 0 || tag < 0 || tag >= m_assetsArray.size())
        return;
    m_assetsArray.removeAt(tag);
    for (DSComposePhotoViewCell *cell : std::as_const(m_cells)) {
        QPushButton *button = cell->deletePhotoButton();
        const int cellTag = button->property("tag").toInt();
        if (cellTag == tag)
            cell->hide();
        else if (cellTag > tag)
            button->setProperty("tag", cellTag - 1);
    }
    rebuildSelectedPhotos();
    reloadData();
}
