/*
 * Builds the placeholder row of a Home day page that has no segments: a picture scaled to the
 * screen width, and across its bottom a dimmed strip split into a small icon box and a wrapping
 * notice. rowHeight gives the row its size.
 */
#include "activity/pages/NoneDataCell.h"

#include "activity/pages/DimmedStrip.h"
#include "activity/pages/HomeDayHeaderCell.h"
#include "activity/pages/HomeRowStyle.h"
#include "platform/core/Localized.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>

namespace {

constexpr int kPictureLeft = 10;
constexpr int kPictureTop = 5;
constexpr int kPictureWidthUnits = 688; // the picture's proportions
constexpr int kPictureHeightUnits = 440;
constexpr int kStripHeight = 50;
constexpr int kBoxWidth = 35;
constexpr int kIconSide = 20;
constexpr int kIconLeft = 15;
constexpr int kIconRise = 35; // its top above the picture's bottom
constexpr int kTextSize = 14;
constexpr int kTextIndent = 5;
// The 480-point screen gets a fixed height; others the space under the
// navigation bar, the head row and the tab bar.
constexpr int kSmallScreenHeight = 480;
constexpr int kSmallScreenRowHeight = 220;

} // namespace

NoneDataCell::NoneDataCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    // On a 320-point width the picture is 300 wide and 300 * 440 / 688 = 191 high (integer
    // division), so its bottom is at 196 and the strip starts at 146.
    const int w = Screen::width();
    const int pictureWidth = w - 2 * kPictureLeft;
    const int pictureHeight = pictureWidth * kPictureHeightUnits / kPictureWidthUnits;
    const int pictureBottom = kPictureTop + pictureHeight;
    HomeRowStyle::imageView(contentView(), QStringLiteral("nodateCellImg"),
                            QRect(kPictureLeft, kPictureTop, pictureWidth, pictureHeight));

    const int stripTop = pictureBottom - kStripHeight;
    auto *box = new DimmedStrip(contentView());
    box->setGeometry(kPictureLeft, stripTop, kBoxWidth, kStripHeight);
    // The icon's frame is relative to the box, not the cell: at that width it sits at (5, 15),
    // inside the 35 by 50 box.
    URLImageView *icon = HomeRowStyle::imageView(
        box, QStringLiteral("notice_icon"),
        QRect(kIconLeft - kPictureLeft, pictureBottom - kIconRise - stripTop, kIconSide, kIconSide));
    icon->setImage(HomeRowStyle::dimmed(icon->image()));

    const int textLeft = kPictureLeft + kBoxWidth;
    auto *strip = new DimmedStrip(contentView());
    // The strip runs from x 45 to w - 10, so it ends flush with the picture's right edge.
    strip->setGeometry(textLeft, stripTop, w - kPictureLeft - textLeft, kStripHeight);
    QLabel *notice = HomeRowStyle::label(strip, HomeRowStyle::system(kTextSize), HomeRowStyle::dimmed(Qt::white),
                                         Qt::AlignLeft | Qt::AlignVCenter, Localized::text("NodataNotice"));
    notice->setWordWrap(true);
    notice->setIndent(kTextIndent);
    notice->setGeometry(strip->rect());
}

// Only a height of exactly 480 takes the fixed value; every other height takes the computed
// remainder.
int NoneDataCell::rowHeight(int screenHeight)
{
    if (screenHeight == kSmallScreenHeight)
        return kSmallScreenRowHeight;
    return screenHeight - Screen::kTopBarsHeight - Screen::kTabBarHeight - HomeDayHeaderCell::kRowHeight;
}
