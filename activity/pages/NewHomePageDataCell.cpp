/*
 * Builds and fills the table row for one walking or running segment. The constructor lays out
 * fixed-frame views once: a left column with the kind icon, start and end times joined by a dash,
 * the kind label and a time line, then a card. The card holds a background picture, the duration,
 * a photo button, steps and calories, and a dimmed strip for distance, speed and pace.
 * configCellWithDictionary then sets every label and image from one StepSegment, so a reused row
 * shows only the new segment's values.
 */
#include "activity/pages/NewHomePageDataCell.h"

#include "activity/HomeRowTexts.h"
#include "activity/pages/DimmedStrip.h"
#include "activity/pages/HomeRowStyle.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/Localized.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "store/WatchDataManager.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

// The left column: kind icon, start and end times, kind, and a time line.
constexpr int kColumnWidth = 80;
constexpr QRect kTypeIconFrame(20, 10, 40, 40);
constexpr int kColumnGap = 10;
constexpr int kTimeWidth = 40;
constexpr int kTimeHeight = 16;
constexpr int kTimeSize = 15;
constexpr int kDashGap = 5;
constexpr int kDashDrop = 8;
constexpr int kTimeLineX = 40;

// The card: picture, duration, photo button, steps and calories, and the
// strip of distance, speed and pace along its bottom.
constexpr int kCardLeft = 80;
constexpr int kCardTop = 10;
constexpr int kCardRightMargin = 10;
constexpr int kCardHeight = 150;
constexpr qreal kCardRadius = 5;
constexpr int kTextInset = 10;
constexpr int kSpendTimeWidth = 160;
constexpr int kSmallTextSize = 14;
constexpr int kStepsTextSize = 20;
constexpr int kButtonSide = 40;
constexpr int kButtonInset = 10;
constexpr int kFigureWidth = 130;
constexpr int kFigureRightInset = 10;
constexpr int kStripHeight = 50;
constexpr int kCaptionTop = 5;
constexpr int kStripTextHeight = 16;
constexpr int kStripValueGap = 10;
constexpr int kStripValueWidth = 80;

} // namespace

NewHomePageDataCell::NewHomePageDataCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    buildTimeColumn();
    buildCard();
}

void NewHomePageDataCell::buildTimeColumn()
{
    QWidget *content = contentView();
    m_imageViewStepType = HomeRowStyle::imageView(content, QStringLiteral("walk_icon"), kTypeIconFrame);
    // QRect::bottom() is top + height - 1, hence the + 1: the icon spans y 10 to 49, so the times
    // start at 49 + 1 + 10 = 60.
    const int timesTop = kTypeIconFrame.bottom() + 1 + kColumnGap;
    const QFont timeFont = HomeRowStyle::arialNarrow(kTimeSize);
    m_labelStart = HomeRowStyle::label(content, timeFont, HomeRowStyle::kGrey, Qt::AlignRight | Qt::AlignVCenter);
    m_labelStart->setGeometry(0, timesTop, kTimeWidth, kTimeHeight);
    auto *dash = new QWidget(content);
    // A 5-pixel, 1-pixel-high line fills the gap between the start label (x 0 to 39) and the end
    // label (from x 45). It sits 8 below the times' top, at y 68, the middle of their 16-pixel
    // height.
    dash->setGeometry(kTimeWidth, timesTop + kDashDrop, kDashGap, 1);
    dash->setAutoFillBackground(true);
    QPalette palette = dash->palette();
    palette.setColor(QPalette::Window, HomeRowStyle::kGrey);
    dash->setPalette(palette);
    m_labelEnd = HomeRowStyle::label(content, timeFont, HomeRowStyle::kGrey, Qt::AlignLeft | Qt::AlignVCenter);
    m_labelEnd->setGeometry(kTimeWidth + kDashGap, timesTop, kTimeWidth, kTimeHeight);

    // Each row of the column sits 10 below the previous one: the kind label at 60 + 16 + 10 = 86,
    // and the time line at 86 + 16 + 10 = 112, running down to kRowHeight.
    const int typeTop = timesTop + kTimeHeight + kColumnGap;
    m_labelStepType = HomeRowStyle::label(content, timeFont, HomeRowStyle::kLightGrey, Qt::AlignCenter);
    m_labelStepType->setGeometry(0, typeTop, kColumnWidth, kTimeHeight);
    const int lineTop = typeTop + kTimeHeight + kColumnGap;
    HomeRowStyle::imageView(content, QStringLiteral("timeLine_icon"),
                            QRect(kTimeLineX, lineTop, 1, kRowHeight - lineTop));
}

void NewHomePageDataCell::buildCard()
{
    // The card fills the screen width less 80 on the left and 10 on the right; a 375-wide screen
    // gives a 285-wide card, the width used in the examples below.
    const int cardWidth = Screen::width() - kCardLeft - kCardRightMargin;
    auto *card = new QWidget(contentView());
    card->setGeometry(kCardLeft, kCardTop, cardWidth, kCardHeight);

    m_imageViewBG = new URLImageView(card);
    m_imageViewBG->setGeometry(0, 0, cardWidth, kCardHeight);
    m_imageViewBG->setCornerRadius(kCardRadius);
    m_imageViewBG->setContentMode(URLImageView::ScaleAspectFill);
    m_imageViewBG->setPlaceholderImage(Images::imageNamed(QStringLiteral("walkStatic_Img"), card->size()));
    // The placeholder is shown from construction, so a row has a picture before its first
    // configuration.
    m_imageViewBG->setImage(m_imageViewBG->placeholderImage());

    m_labelSpendTime = HomeRowStyle::label(card, HomeRowStyle::system(kSmallTextSize), Qt::white,
                                           Qt::AlignLeft | Qt::AlignVCenter);
    m_labelSpendTime->setGeometry(kTextInset, kButtonInset, kSpendTimeWidth, kStepsTextSize);

    m_takePhotoBtn = new QPushButton(card);
    // Right-aligned 10 in from the card's top and right edges: at width 285 the button spans x 235
    // to 274.
    m_takePhotoBtn->setGeometry(cardWidth - kButtonSide - kButtonInset, kButtonInset, kButtonSide, kButtonSide);
    m_takePhotoBtn->setIcon(Images::imageNamed(QStringLiteral("takePhoto_icon"), QSize(kButtonSide, kButtonSide)));
    m_takePhotoBtn->setIconSize(QSize(kButtonSide, kButtonSide));
    m_takePhotoBtn->setFlat(true);
    m_takePhotoBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    m_takePhotoBtn->setCursor(Qt::PointingHandCursor);
    // The button is built hidden; nothing in this file shows it.
    m_takePhotoBtn->hide();

    // The figures' column is right-aligned under the button. At width 285 it starts at x 145. The
    // steps start at the button's bottom, 49 + 1 = 50, with height 24, so the calories begin at y
    // 74.
    const int figuresLeft = cardWidth - kFigureWidth - kFigureRightInset;
    const int stepsTop = m_takePhotoBtn->geometry().bottom() + 1;
    m_labelSteps = HomeRowStyle::label(card, HomeRowStyle::system(kStepsTextSize), Qt::white,
                                       Qt::AlignRight | Qt::AlignVCenter);
    m_labelSteps->setGeometry(figuresLeft, stepsTop, kFigureWidth, kStepsTextSize + 4);
    m_labelCalorie = HomeRowStyle::label(card, HomeRowStyle::system(kSmallTextSize), Qt::white,
                                         Qt::AlignRight | Qt::AlignVCenter);
    m_labelCalorie->setGeometry(figuresLeft, m_labelSteps->geometry().bottom() + 1, kFigureWidth,
                                kSmallTextSize + 4);

    // The strip covers the card's bottom 50 pixels, y 100 to 149, with the card's corner radius.
    auto *strip = new DimmedStrip(card, kCardRadius);
    strip->setGeometry(0, kCardHeight - kStripHeight, cardWidth, kStripHeight);
    const QColor text = HomeRowStyle::dimmed(Qt::white);
    // Each caption is centred in a third of the card; at 285 the thirds start at 0, 95 and 190.
    const int third = cardWidth / 3;
    const char *captions[] = {"distance", "speed", "pace"};
    for (int i = 0; i < 3; ++i) {
        QLabel *caption = HomeRowStyle::label(strip, HomeRowStyle::system(kSmallTextSize), text, Qt::AlignCenter,
                                              Localized::text(captions[i]));
        caption->setGeometry(i * third, kCaptionTop, third, kStripTextHeight);
    }
    const int valuesTop = kCaptionTop + kStripTextHeight + kStripValueGap;
    // The value labels are spread with the first flush left and the last near the right. At 285,
    // gap = (285 - 240) / 2 = 22, placing them at x 0, 102 and 204.
    const int gap = (cardWidth - 3 * kStripValueWidth) / 2;
    // Addresses of the three members, so one loop both creates each label and stores it in its
    // field.
    QLabel **values[] = {&m_labelDistance, &m_labelSpeed, &m_labelMatchSpeed};
    for (int i = 0; i < 3; ++i) {
        *values[i] = HomeRowStyle::label(strip, HomeRowStyle::system(kSmallTextSize), text, Qt::AlignCenter);
        (*values[i])->setGeometry(i * (kStripValueWidth + gap), valuesTop, kStripValueWidth, kStripTextHeight);
    }
}

void NewHomePageDataCell::configCellWithDictionary(const StepSegment &segment)
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QTimeZone zone = Clock::now().timeZone();
    m_labelCalorie->setText(HomeRowTexts::segmentCalorieText(segment));
    m_startTime = segment.startTime;
    m_labelStart->setText(HomeRowTexts::clockText(segment.startTime, zone));
    m_labelEnd->setText(HomeRowTexts::clockText(segment.endTime, zone));
    m_labelSteps->setText(HomeRowTexts::segmentStepsText(segment));
    m_labelStepType->setText(HomeRowTexts::segmentTypeText(segment));
    m_imageViewStepType->setImage(Images::imageNamed(segment.isRun() ? QStringLiteral("run_icon")
                                                                     : QStringLiteral("walk_icon"),
                                                     kTypeIconFrame.size()));

    // Kilometres come from the segment and the stored height. The same figure feeds both speed and
    // pace over segment.time, so the three strip values agree.
    const double km = HomeRowTexts::segmentKilometres(segment, defaults.integerForKey(PreferenceKeys::Height));
    m_labelDistance->setText(HomeRowTexts::kilometresText(km));
    m_labelSpeed->setText(HomeRowTexts::speedText(km, segment.time));
    m_labelMatchSpeed->setText(HomeRowTexts::paceText(km, segment.time));
    m_labelSpendTime->setText(HomeRowTexts::durationText(segment));

    // The picture the user attached to this segment, else a background picked
    // anew at each configuration.
    const QString mac = defaults.stringForKey(PreferenceKeys::LastWatch);
    // Without a bound device (no LastWatch string), no stored pictures are looked up and the
    // random background is used.
    const QList<Step_Picture> pictures = mac.isEmpty()
        ? QList<Step_Picture>()
        : WatchDataManager::sharedInstanse().getPicUrlDataWithDeviceMac(mac, segment.startTime);
    if (!pictures.isEmpty()) {
        // The last picture in the list is the one shown; the placeholder stays until its URL
        // loads.
        m_imageViewBG->setImageWithURL(QUrl(pictures.last().picture_url), m_imageViewBG->placeholderImage());
    } else {
        // A fresh random 32-bit value chooses the image name, drawn at the background view's
        // current size.
        const QString name = HomeRowTexts::backgroundImageName(QRandomGenerator::global()->generate());
        m_imageViewBG->setImage(Images::imageNamed(name, m_imageViewBG->size()));
    }
}
