/*
 * A photo tile whose image view and delete button are built together on the first call to
 * imageView, which the constructor makes at once. A tap anywhere but on the delete button emits
 * tapped. setAsset ignores an asset equal to the current one, and otherwise shows its ready image
 * or reads the file its identifier names. showPreparing overlays a spinner, and resizes keep the
 * image view filling the tile.
 */
#include "ui/DSComposePhotoViewCell.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Images.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/URLImageView.h"

#include <QImageReader>
#include <QPushButton>

DSComposePhotoViewCell::DSComposePhotoViewCell(QWidget *parent)
    : QWidget(parent)
{
    // Builds the image view and delete button now, so both exist before any tap or accessor call.
    imageView();
    // The delete button answers its own taps.
    new TapRecognizer(this, [this](const QPoint &point) {
        // The image view ignores mouse events, so childAt finds only the button's 25 × 25 corner;
        // every other point counts as a tile tap.
        if (childAt(point) != m_deletePhotoButton)
            emit tapped();
    });
}

URLImageView *DSComposePhotoViewCell::imageView()
{
    if (m_imageView)
        return m_imageView;
    m_imageView = new URLImageView(this);
    m_imageView->setGeometry(rect());
    m_imageView->setContentMode(URLImageView::ScaleAspectFill);
    m_imageView->setCornerRadius(6);
    m_imageView->setBackgroundColor(Qt::transparent);
    // Lets presses fall through the picture to the tile, where the tap recognizer sees them.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created after the image view, so it stacks above the picture.
    m_deletePhotoButton = new QPushButton(this);
    m_deletePhotoButton->setGeometry(0, 0, 25, 25);
    m_deletePhotoButton->setObjectName(QStringLiteral("deletePhoto"));
    m_deletePhotoButton->setIcon(QIcon(Images::imageNamed(QStringLiteral("compose_close"), QSize(25, 25))));
    m_deletePhotoButton->setIconSize(QSize(25, 25));
    m_deletePhotoButton->setFlat(true);
    m_deletePhotoButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_imageView->show();
    return m_imageView;
}

void DSComposePhotoViewCell::setAsset(const PhotoAsset &asset)
{
    // An equal identifier and image mean nothing has changed, which also spares a repeated file
    // read.
    if (asset.identifier == m_asset.identifier && asset.image == m_asset.image)
        return;
    m_asset = asset;
    QImage picture = asset.image;
    // Without a ready image the identifier is read as a file path, with stored orientation
    // applied; a failed read yields a null image.
    if (picture.isNull() && !asset.identifier.isEmpty()) {
        QImageReader reader(asset.identifier);
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    imageView()->setImage(QPixmap::fromImage(picture));
}

void DSComposePhotoViewCell::showPreparing()
{
    constexpr int kWheelSide = 30;
    setObjectName(QStringLiteral("preparingPhoto"));
    deletePhotoButton()->hide();
    imageView()->setBackgroundColor(QColor(230, 230, 230));
    auto *wheel = new ActivityIndicatorView(this);
    // Centred in the tile; a 100-wide tile puts the 30-pixel wheel at x = 35.
    wheel->setGeometry((width() - kWheelSide) / 2, (height() - kWheelSide) / 2, kWheelSide, kWheelSide);
    wheel->setAttribute(Qt::WA_TransparentForMouseEvents);
    wheel->startAnimating();
}

QPushButton *DSComposePhotoViewCell::deletePhotoButton()
{
    imageView();
    return m_deletePhotoButton;
}

void DSComposePhotoViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_imageView)
        m_imageView->setGeometry(rect());
}
