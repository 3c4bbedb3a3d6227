/*
 * Builds the fixed 210-point header cell of the My tab once, in its constructor, using absolute
 * geometry derived from Screen::width(). There is no later layout pass. The labels start with
 * placeholder texts, which callers replace through the accessors. Three equal columns, the value
 * labels, the band separators and the icon-caption pairs, are all measured as thirds of the screen
 * width. Selection style none keeps a tap on the cell from highlighting it.
 */
#include "account/pages/NewHeaderCell.h"

#include "platform/core/Localized.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kAvatarSide = 70;
constexpr int kAvatarTop = 20;
constexpr int kBandTop = 140;
constexpr int kBandHeight = 70;
constexpr int kValueFontSize = 15;
constexpr int kIconSide = 20;
// The band starts at 140 and is 70 tall, so it ends exactly at kHeight (210). The avatar spans 20
// to 90.
constexpr int kCaptionWidth = 60;

// Every value and the name use this helper, giving centred white text over the background picture.
QLabel *whiteLabel(QWidget *parent, const QString &text, const QFont &font)
{
    auto *label = new Label(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

// Label heights follow the font's metrics, so they fit the text at that pixel size.
int lineHeight(const QFont &font) { return QFontMetrics(font).height(); }

} // namespace

NewHeaderCell::NewHeaderCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    setSelectionStyle(SelectionStyleNone);
    initSubViews();
}

void NewHeaderCell::initSubViews()
{
    const int width = Screen::width();
    auto *background = new Label(contentView());
    background->setGeometry(0, 0, width, kHeight);
    background->setScaledContents(true);
    background->setPixmap(Images::imageNamed(QStringLiteral("myBG_icon"), QSize(width, kHeight)));

    m_headerImageView = new URLImageView(contentView());
    // The avatar is centred horizontally. On a 375-wide screen x = (375 − 70) / 2 = 152.
    m_headerImageView->setGeometry((width - kAvatarSide) / 2, kAvatarTop, kAvatarSide, kAvatarSide);
    m_headerImageView->setImage(Images::imageNamed(QStringLiteral("avatarD")));
    m_headerImageView->setCornerRadius(kAvatarSide / 2.0);

    m_peronInfoBtn = new QPushButton(Localized::text("MyInfo"), contentView());
    // The button is 80 wide and ends 20 from the right edge. On a 375-wide screen it starts at x
    // 275.
    m_peronInfoBtn->setGeometry(width - 80 - 20, kAvatarTop + 5, 80, 30);
    m_peronInfoBtn->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; "
                                                 "border: 1px solid white; border-radius: 5px; }"));

    QFont nameFont(QStringLiteral("Trebuchet MS"));
    nameFont.setBold(true);
    nameFont.setPixelSize(18);
    m_nameLabel = whiteLabel(contentView(), QStringLiteral("迅鹿用户"), nameFont);
    // The name starts 10 below the avatar (20 + 70 + 10 = 100) and spans the full width, centred.
    m_nameLabel->setGeometry(0, kAvatarTop + kAvatarSide + 10, width, lineHeight(nameFont));

    addBand(width);
    QFont valueFont = font();
    valueFont.setPixelSize(kValueFontSize);
    // The values sit 30 below the name. With an 18-pixel line height that is 100 + 18 + 30 = 148.
    const int valueTop = m_nameLabel->y() + m_nameLabel->height() + 30;
    // Integer thirds: a width of 375 gives columns at x 0, 125 and 250, each 125 wide.
    const int third = width / 3;
    m_addressLabel = whiteLabel(contentView(), QStringLiteral("上海 闸北"), valueFont);
    m_levelLabel = whiteLabel(contentView(), QStringLiteral("0级"), valueFont);
    m_healthPointLabel = whiteLabel(contentView(), QStringLiteral("00"), valueFont);
    const QList<QLabel *> values{m_addressLabel, m_levelLabel, m_healthPointLabel};
    for (int i = 0; i < values.size(); ++i)
        values[i]->setGeometry(i * third, valueTop, third, lineHeight(valueFont));
    // The icon-and-caption row starts 10 below the value line, so its top follows the value font's
    // height.
    addCaptions(width, valueTop + lineHeight(valueFont) + 10);
}

// A band of black at 10 % across the cell's foot, split in thirds.
void NewHeaderCell::addBand(int width)
{
    auto *band = new QWidget(contentView());
    band->setGeometry(0, kBandTop, width, kBandHeight);
    band->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 26);"));
    for (int i = 1; i < 3; ++i) {
        auto *separator = new QWidget(band);
        // The separators are inset 5 at the top and bottom, so each is 60 tall inside the 70-point
        // band.
        separator->setGeometry(width * i / 3, 5, 1, kBandHeight - 10);
        separator->setStyleSheet(QStringLiteral("background-color: rgb(98, 103, 113);"));
    }
}

void NewHeaderCell::addCaptions(int width, int top)
{
    const int third = width / 3;
    // This centres the 20-point icon plus the 60-point caption in each third, without counting the
    // 4-point gap. A third of 125 gives x0 = (125 − 20 − 60) / 2 = 22, and the caption starts at
    // 22 + 24 = 46.
    const int x0 = (third - kIconSide - kCaptionWidth) / 2;
    // The icons and captions are matched by index with the loop's three columns, so both lists
    // must hold three entries.
    const QStringList icons{QStringLiteral("position_icon"), QStringLiteral("level_icon"), QStringLiteral("healthPoint_icon")};
    const QStringList captions{Localized::text("address"), Localized::text("myLevel"), Localized::text("healthPoint")};
    QFont captionFont = font();
    captionFont.setPixelSize(kValueFontSize);
    for (int i = 0; i < 3; ++i) {
        auto *icon = new Label(contentView());
        icon->setGeometry(i * third + x0, top, kIconSide, kIconSide);
        icon->setPixmap(Images::imageNamed(icons[i], QSize(kIconSide, kIconSide)));
        auto *caption = new Label(captions[i], contentView());
        caption->setFont(captionFont);
        caption->setGeometry(i * third + x0 + kIconSide + 4, top, kCaptionWidth, kIconSide);
        caption->setStyleSheet(QStringLiteral("color: rgb(106, 113, 130); background: transparent;"));
    }
}
