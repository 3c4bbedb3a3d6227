/*
 * Builds the header layout once in the constructor: a 210-pt background picture with the avatar,
 * button and name, a translucent band with four value columns, a black bar holding the sex icon,
 * and a photo strip below. configureCellWithPersonData fills the values. A null person shows the
 * texts of an empty PersonInfoData. setSexImage remembers the icon name along with drawing it.
 */
#include "circle/pages/MyHomePageHeaderCell.h"

#include "circle/PersonInfoData.h"
#include "circle/pages/CircleCellViews.h"
#include "circle/pages/PeopleViews.h"
#include "circle/pages/TapLabel.h"
#include "circle/pages/WBStatusPhotosView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <QFontMetrics>

namespace {

// The band runs from 140 to 210, ending where the background picture ends.
constexpr int kBandTop = 140;
constexpr int kBandHeight = 70;

// A template, so the same styling can build tappable labels for the counts that open lists.
template <typename Made = Label>
Made *whiteCentred(QWidget *parent, const QRect &frame, const QString &text)
{
    auto *label = new Made(parent);
    // Plain text keeps user names from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(frame);
    label->setFont(PeopleViews::systemFont(15));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

MyHomePageHeaderCell::MyHomePageHeaderCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    setSelectionStyle(SelectionStyleNone);
    QWidget *content = contentView();
    const int width = Screen::width();
    auto *background = new Label(content);
    background->setGeometry(0, 0, width, 210);
    background->setScaledContents(true);
    background->setPixmap(Images::imageNamed(QStringLiteral("myHomePage_img"), background->size()));

    // The avatar is centred horizontally; on a 375-wide screen it starts at x 152.
    m_headerImageView = CircleCellViews::avatar(content, QRect((width - 70) / 2, 20, 70, 70));
    m_editInfoBtn = new Button(content);
    // The button's right edge sits 20 pt inside the screen edge (width - 59 + 39).
    m_editInfoBtn->setGeometry(width - 59, 25, 39, 39);
    m_editInfoBtn->setBackgroundImage(QStringLiteral("editMyinfoD_icon"), Button::Normal);
    m_editInfoBtn->setBackgroundImage(QStringLiteral("editMyinfoT_icon"), Button::Highlighted);

    QFont nameFont(QStringLiteral("TrebuchetMS"));
    nameFont.setPixelSize(18);
    nameFont.setBold(true);
    const int nameHeight = QFontMetrics(nameFont).height();
    m_nameLabel = whiteCentred(content, QRect(0, 90 + 10, width, nameHeight), QStringLiteral("迅鹿用户"));
    m_nameLabel->setFont(nameFont);

    QWidget *band = PeopleViews::filled(content, QRect(0, kBandTop, width, kBandHeight), QColor(0, 0, 0, 77));
    // The dividers sit on the quarter lines, at 93, 187 and 281 on a 375-wide screen. Each is 30
    // tall and starts 15 into the band.
    for (int quarter = 1; quarter <= 3; ++quarter)
        PeopleViews::filled(band, QRect(width * quarter / 4, 15, 1, kBandHeight - 40), Qt::white);

    // The top follows the name's measured height. With a 21-pt name it is 151, so the values and
    // their captions fall inside the band from 140 to 210 when a line is about 20.
    const int valueTop = 90 + 10 + nameHeight + 30;
    const int line = PeopleViews::lineHeight(15);
    const int quarter = width / 4;
    // Only fans and follows are tappable; the level and health points use plain labels.
    m_fansLabel = whiteCentred<TapLabel>(content, QRect(0, valueTop, quarter, line), QStringLiteral("0"));
    m_focusLabel = whiteCentred<TapLabel>(content, QRect(quarter, valueTop, quarter, line), QStringLiteral("0"));
    m_levelLabel = whiteCentred(content, QRect(2 * quarter, valueTop, quarter, line), QStringLiteral("0级"));
    m_healthPointLabel = whiteCentred(content, QRect(3 * quarter, valueTop, quarter, line), QStringLiteral("00"));
    const QStringList captions = {QStringLiteral("粉丝"), QStringLiteral("关注"), QStringLiteral("等级"), QStringLiteral("健康点")};
    for (int i = 0; i < captions.size(); ++i)
        whiteCentred(content, QRect(i * quarter, valueTop + line, quarter, line), captions[i]);

    // The black bar spans 210 to 250, directly under the background picture.
    QWidget *bar = PeopleViews::filled(content, QRect(0, 210, width, 40), Qt::black);
    m_sexImageView = new Label(bar);
    m_sexImageView->setGeometry(20, 10, 40, 20);
    setSexImage(QStringLiteral("woman_icon"));

    // The photo strip spans 260 to 340.
    m_wbStatusPhotoView = new WBStatusPhotosView(QRect(10, 260, width, 80), content);
}

void MyHomePageHeaderCell::setSexImage(const QString &name)
{
    m_sexImageName = name;
    // The picture is scaled to the label's 40x20 size.
    m_sexImageView->setPixmap(Images::imageNamed(name, m_sexImageView->size()));
}

void MyHomePageHeaderCell::configureCellWithPersonData(const PersonInfoData *person)
{
    const PersonInfoData none;
    const PersonInfoData &shown = person ? *person : none;
    PeopleViews::loadAvatar(m_headerImageView, PersonInfoData::text(shown.headImgUrl));
    m_nameLabel->setText(PersonInfoData::text(shown.nickname));
    // Counts go through PersonInfoData::number before they are turned into text.
    m_fansLabel->setText(QString::number(PersonInfoData::number(shown.followmecount)));
    m_focusLabel->setText(QString::number(PersonInfoData::number(shown.ifollowcount)));
    m_levelLabel->setText(QString::number(PersonInfoData::number(shown.level)));
    m_healthPointLabel->setText(QString::number(PersonInfoData::number(shown.healthPoints)));
    // Only the number 1 is a man; a text "1" is not.
    const bool numeric = shown.sex.typeId() == QMetaType::Double || shown.sex.typeId() == QMetaType::LongLong
                         || shown.sex.typeId() == QMetaType::Int;
    // A double 1.0 or an int 1 gives man_icon. A text "1", another number or a missing value gives
    // woman_icon.
    const bool man = numeric && shown.sex.toDouble() == 1;
    setSexImage(man ? QStringLiteral("man_icon") : QStringLiteral("woman_icon"));

    QStringList photos;
    for (const QVariant &entry : shown.albumArr.value_or(QVariantList()))
        photos.append(entry.toMap().value(QStringLiteral("PicUrl")).toString());
    // Each photo takes 85 pt, plus a 15-pt margin, so three photos give a content width of 270.
    m_wbStatusPhotoView->setContentSize(QSize(85 * int(photos.size()) + 15, 80));
    m_wbStatusPhotoView->setPicUrls(photos);
}
