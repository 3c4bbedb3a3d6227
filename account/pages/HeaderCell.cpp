/*
 * Builds the profile header row from stored preferences, laying each widget out from the geometry
 * of the one placed before it: the avatar, then the bold name, then three icon rows stacked below
 * the name (level with its bar, health points, gender). Level, steps, health points and gender are
 * read once from UserDefaults in the constructor, so the cell shows the values stored when it was
 * made and a later change needs a new cell. iconAt and smallLabel make child labels of the cell;
 * smallLabel gives a label one text line of height when its frame has none.
 */
#include "account/pages/HeaderCell.h"

#include "account/pages/LogoutAction.h"
#include "account/pages/WBDrawView.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <QFile>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int kIconSide = 20;
constexpr int kSmallFontSize = 12;
constexpr int kBarWidth = 120;

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

} // namespace

HeaderCell::HeaderCell(const QRect &frame, QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    setGeometry(frame);
    const int height = frame.height();
    m_headerImageView = new URLImageView(this);
    // The avatar is a square of side height − 10 at 10 px from the left and 5 px from the top; for
    // example, a frame 80 high gives a 70×70 view at (10, 5).
    m_headerImageView->setGeometry(10, 5, height - 10, height - 10);
    m_headerImageView->setImage(placeholderImage());
    // QRect::right() is left + width − 1, hence the + 1 before the 10 px gap; with the 70 px
    // avatar this gives 10 + 70 − 1 + 1 + 10 = 90.
    const int left = m_headerImageView->geometry().right() + 1 + 10;

    QFont nameFont(QStringLiteral("Trebuchet MS"));
    nameFont.setBold(true);
    nameFont.setPixelSize(18);
    m_nameLabel = new Label(QStringLiteral("迅鹿用户"), this);
    m_nameLabel->setFont(nameFont);
    m_nameLabel->setGeometry(left, 5, frame.width(), QFontMetrics(nameFont).height());

    // The level row starts 10 px below the name's bottom edge, using the same + 1 correction for
    // QRect::bottom().
    const int levelTop = m_nameLabel->geometry().bottom() + 1 + 10;
    addLevelRow(left, levelTop);

    // The money row sits one icon side plus 10 px below the top of the level row, with a 20×20
    // icon.
    const QRect money(left, levelTop + kIconSide + 10, kIconSide, kIconSide);
    iconAt(money, QStringLiteral("icon_money_44x44.png"));
    const qint64 points = defaults().integerForKey(PreferenceKeys::HealthPoints);
    // The points run to the cell's edge: a 100-point label would cut larger sums.
    const int pointsLeft = money.right() + 1 + 5;
    // std::max keeps the label at least 100 px wide on narrow frames; for example, width 320 and
    // pointsLeft 115 give 320 − 115 − 10 = 195. QString::arg fills both %1 markers with the same
    // number, so 30 points read "健康点: 30(=¥30)".
    m_healthPointLabel = smallLabel(QRect(pointsLeft, money.top(), std::max(100, frame.width() - pointsLeft - 10), 0),
                                    QStringLiteral("健康点: %1(=¥%1)").arg(points));

    const QRect sex(left, money.bottom() + 1 + 10, kIconSide, kIconSide);
    // Any stored Sex other than 2 shows the male icon, per sexIconName.
    m_sexIcon = iconAt(sex, sexIconName(defaults().integerForKey(PreferenceKeys::Sex)));
    // The address label starts empty; code holding addressLabel() fills it.
    m_addressLabel = smallLabel(QRect(sex.right() + 1 + 5, sex.top(), 100, 0), QString());
}

void HeaderCell::addLevelRow(int left, int top)
{
    const QRect icon(left, top, kIconSide, kIconSide);
    iconAt(icon, QStringLiteral("icon_level_44x44.png"));
    m_levelLabel = smallLabel(QRect(icon.right() + 1 + 5, top, 20, 0),
                              QStringLiteral("%1级").arg(defaults().integerForKey(PreferenceKeys::Level)));
    // The bar begins 5 px right of the level label and takes that label's one-line height, so the
    // figures laid over it line up with the level text.
    const QRect bar(m_levelLabel->geometry().right() + 1 + 5, top, kBarWidth, m_levelLabel->height());
    // The WBDrawView is parented to the cell and kept in no member; the distance label made next
    // covers the same rectangle.
    new WBDrawView(bar, WBDrawView::storedShare(), this);
    // The first arg fills %1 with TotalSteps and the second fills %2 with Nextleveldistance; for
    // example, 3000 and 5000 read "3000/5000".
    m_nextLevelDistanceLabel = smallLabel(bar, QStringLiteral("%1/%2")
                                                   .arg(defaults().integerForKey(PreferenceKeys::TotalSteps))
                                                   .arg(defaults().integerForKey(PreferenceKeys::Nextleveldistance)));
    m_nextLevelDistanceLabel->setAlignment(Qt::AlignCenter);
    // Half-transparent so the bar shows through the figures.
    m_nextLevelDistanceLabel->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 128); background: transparent;"));
}

QPixmap HeaderCell::placeholderImage()
{
    const QString own = LogoutAction::selfPhotoPath();
    QPixmap photo;
    // The photo is used only when the file exists and loads; a missing or unreadable file falls
    // back to the bundled image.
    if (QFile::exists(own) && photo.load(own))
        return photo;
    return Images::imageNamed(QStringLiteral("pacelet_bg.png"));
}

QString HeaderCell::sexIconName(qint64 sex)
{
    return sex == 2 ? QStringLiteral("icon_sex_female_44x44.png") : QStringLiteral("icon_sex_male_44x44.png");
}

QLabel *HeaderCell::iconAt(const QRect &frame, const QString &name)
{
    auto *icon = new Label(this);
    icon->setGeometry(frame);
    // The pixmap is requested at the frame's size, 20×20 for every icon this cell places.
    icon->setPixmap(Images::imageNamed(name, frame.size()));
    return icon;
}

// A label in the system font of 12, one line high when `frame` has no height.
QLabel *HeaderCell::smallLabel(const QRect &frame, const QString &text)
{
    // The cell's own font is copied so only the pixel size changes and the family stays the same.
    QFont small = font();
    small.setPixelSize(kSmallFontSize);
    auto *label = new Label(text, this);
    label->setFont(small);
    QRect placed = frame;
    if (placed.height() == 0)
        placed.setHeight(QFontMetrics(small).height());
    label->setGeometry(placed);
    return label;
}
