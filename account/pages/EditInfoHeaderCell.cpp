/*
 * Builds the profile editor's header cell: a background image, a round tappable avatar with a
 * caption, and a sideways-scrolling strip of photo tiles. Taps are passed on through
 * onAvatarTapped and didCellClickedAtindex, which the owner sets. setPicArr must come before
 * reloadData. reloadData rebuilds the strip from the addresses plus one trailing add tile, and
 * tileAt finds tiles by object name.
 */
#include "account/pages/EditInfoHeaderCell.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SidewaysScroller.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/URLImageView.h"
#include "ui/DSComposePhotoViewCell.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Places the avatar 20 points from the top, centred across the width.
constexpr int kAvatarSide = 70;
constexpr int kAvatarTop = 20;
constexpr int kBackgroundHeight = 210;
// Puts the strip at 220, ten points below the 210-point background.
constexpr int kStripTop = 220;

} // namespace

EditInfoHeaderCell::EditInfoHeaderCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    setSelectionStyle(SelectionStyleNone);
    initSubViews();
}

void EditInfoHeaderCell::initSubViews()
{
    const int width = Screen::width();
    auto *background = new Label(contentView());
    background->setGeometry(0, 0, width, kBackgroundHeight);
    background->setScaledContents(true);
    background->setPixmap(Images::imageNamed(QStringLiteral("myHomePage_img"), QSize(width, kBackgroundHeight)));

    m_headerImageView = new URLImageView(contentView());
    m_headerImageView->setGeometry((width - kAvatarSide) / 2, kAvatarTop, kAvatarSide, kAvatarSide);
    m_headerImageView->setImage(Images::imageNamed(QStringLiteral("avatarD")));
    // A radius of half the side makes the avatar a circle.
    m_headerImageView->setCornerRadius(kAvatarSide / 2.0);
    // The callback is checked at tap time, so the owner may set it after construction.
    new TapRecognizer(m_headerImageView, [this](const QPoint &) {
        if (onAvatarTapped)
            onAvatarTapped();
    });

    QFont font(QStringLiteral("Trebuchet MS"));
    font.setBold(true);
    font.setPixelSize(18);
    auto *change = new Label(QStringLiteral("更换头像"), contentView());
    change->setFont(font);
    change->setAlignment(Qt::AlignCenter);
    change->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Places the caption 10 points below the avatar's bottom edge: 20 + 70 + 10 = 100.
    change->setGeometry(0, kAvatarTop + kAvatarSide + 10, width, QFontMetrics(font).height());
    // Creates the strip's scroll area now, so it exists before the first reloadData.
    collectionView();
}

QScrollArea *EditInfoHeaderCell::collectionView()
{
    // Creates the area lazily. Every later call returns the same one.
    if (m_collectionView)
        return m_collectionView;
    m_collectionView = new QScrollArea(contentView());
    // The area is one tile high and 20 points narrower than the screen. For example, a 375-point
    // screen gives 355.
    m_collectionView->setGeometry(15, kStripTop, Screen::width() - 20, kTileSide);
    m_collectionView->setFrameShape(QFrame::NoFrame);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->setStyleSheet(QStringLiteral("background: transparent;"));
    // The area does not resize its widget, so the strip keeps its full width and scrolls.
    m_collectionView->setWidgetResizable(false);
    // Six photos and the add tile are wider than the row.
    new SidewaysScroller(m_collectionView);
    return m_collectionView;
}

void EditInfoHeaderCell::reloadData()
{
    m_strip = new QWidget;
    const int count = numberOfItems();
    // The width covers count tiles and count − 1 gaps. Two addresses give count 3, so 3 × 80 + 2 ×
    // 5 = 250.
    m_strip->resize(count * kTileSide + (count - 1) * kTileSpacing, kTileSide);
    for (int index = 0; index < count; ++index) {
        auto *tile = new DSComposePhotoViewCell(m_strip);
        tile->setObjectName(QStringLiteral("tile%1").arg(index));
        tile->setGeometry(index * (kTileSide + kTileSpacing), 0, kTileSide, kTileSide);
        // Indices below the address count load their photo. The last index, which equals the
        // address count, shows the add icon.
        if (index < m_picArr.size())
            tile->imageView()->setImageWithURL(QUrl(m_picArr.at(index)), QPixmap());
        else
            tile->imageView()->setImage(Images::imageNamed(QStringLiteral("addImageD_icon")));
        // Each tile's delete button is hidden. Deletion goes through the owner's tap handler
        // instead.
        tile->deletePhotoButton()->hide();
        // The index is captured by value, so each tile reports its own position.
        connect(tile, &DSComposePhotoViewCell::tapped, this, [this, index] {
            if (didCellClickedAtindex)
                didCellClickedAtindex(index);
        });
    }
    // QScrollArea deletes the widget it held before, so the old strip and its tiles go away here.
    collectionView()->setWidget(m_strip);
}

void EditInfoHeaderCell::scrollToEnd()
{
    QScrollBar *bar = collectionView()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    // The strip's width in view is known once the cell is laid out.
    connect(bar, &QScrollBar::rangeChanged, this, [bar](int, int maximum) { bar->setValue(maximum); });
}

QWidget *EditInfoHeaderCell::tileAt(int index) const
{
    // Looks the tile up by its "tile<index>" object name.
    return m_strip ? m_strip->findChild<QWidget *>(QStringLiteral("tile%1").arg(index)) : nullptr;
}

