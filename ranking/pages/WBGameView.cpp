/*
 * Lays out a competition card once, in the constructor. It places a picture with heart and like
 * count, text rows beside it, one or two round buttons under it and two icon rows under those. A
 * last stage pass then swaps the enrolment condition rows for the round's target rows. Each step
 * positions its views from the frames of views an earlier step made, through below and rightOf, so
 * the order of calls in initSubViewsWithStatus matters.
 */
#include "ranking/pages/WBGameView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "ranking/GameStage.h"
#include "ranking/pages/GameViewParts.h"
#include "ui/Frame.h"

#include <QFontMetrics>
#include <QLabel>

using namespace GameViewParts;

namespace {

constexpr int kPictureSide = 70;
constexpr int kRowHeight = 20;
constexpr int kRowGap = 5;
constexpr int kCaptionWidth = 80;
constexpr int kValueWidth = 200;
constexpr int kTextSize = 14;
// The competition's own texts (condition, target, time span, state) are
// smaller, so the longest state line still fits beside its caption.
constexpr int kValueTextSize = 12;
constexpr int kNumberSize = 20;
constexpr int kButtonsBelowPicture = 30;
constexpr int kIconSide = 25;
constexpr int kIconRowGap = 20;
// Inside a round button: the numbers and the line between them.
constexpr int kInnerInset = 30;
constexpr int kInnerWidth = 80;
constexpr int kUpperTop = 22;
constexpr int kNumberHeight = 28;
constexpr int kLineGap = 4;
constexpr int kLowerBelowLine = 10;
constexpr int kCaptionGap = 6;
const QColor kNumberRed(220, 60, 26);
// Own standings that give the second round button.
constexpr qint64 kMeInPointsRound = 4;
constexpr qint64 kMeInKnockout = 6;

// The y for the next view: the given view's bottom edge plus the gap, truncated to whole pixels.
int below(const QWidget *view, int gap)
{
    return int(Frame::buttom(view)) + gap;
}

int rightOf(const QWidget *view, int gap)
{
    return int(Frame::right(view)) + gap;
}

QLabel *passive(QLabel *label)
{
    // The labels on a round button leave its touches to the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A fixed icon: the image is requested at the frame's size and scaled to fit without distortion.
URLImageView *icon(QWidget *parent, const QRect &frame, const QString &name)
{
    auto *view = new URLImageView(parent);
    view->setGeometry(frame);
    view->setContentMode(URLImageView::ScaleAspectFit);
    view->setImage(Images::imageNamed(name, frame.size()));
    return view;
}

} // namespace

WBGameView::WBGameView(const QRect &frame, qint64 status, qint64 meStatus, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    initSubViewsWithStatus(status, meStatus);
}

bool WBGameView::hasTwoButtons(qint64 status, qint64 meStatus)
{
    if (status == GameStage::GameStageEnrolment || status == GameStage::GameStageQualifying)
        return false;
    // Past the qualifying, meStatus 4 or 6 gives two buttons; any other value, such as 5, gives
    // one.
    return meStatus == kMeInPointsRound || meStatus == kMeInKnockout;
}

QFont WBGameView::numberFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DBLCDTempBlack"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    font.setPixelSize(kNumberSize);
    return font;
}

void WBGameView::initSubViewsWithStatus(qint64 status, qint64 meStatus)
{
    // The picture goes first because the text rows and the round buttons are placed from its
    // frame, and the icon rows from the first round button.
    m_imageViewPacelet = picture(this, kPictureSide);
    m_heartButton = heart(this, m_imageViewPacelet);
    m_numberOfLikeLabel = likeLabel(this, m_heartButton);
    addTextRows();
    addRoundButtons(hasTwoButtons(status, meStatus));
    addIconRows();
    applyStage(status);
}

void WBGameView::addTextRows()
{
    const int x = rightOf(m_imageViewPacelet, kRowGap);
    const int top = int(Frame::top(m_imageViewPacelet));
    // The condition row and the join line share the first line; applyStage hides whichever of them
    // the stage does not use.
    m_conditionCaption = label(this, QRect(x, top, kCaptionWidth, kRowHeight), QStringLiteral("报名条件:"), kTextSize);
    m_conditionLabel = label(this, QRect(x + kCaptionWidth, top, kValueWidth, kRowHeight), QStringLiteral("XXXXXX"),
                             kValueTextSize);
    // The join line is as wide as the screen, so its long result text is not cut off at the value
    // column.
    m_joinLabel = label(this, QRect(x, top, Screen::width(), kRowHeight), QStringLiteral("已参加,当前步数/积分,排X位"),
                        kTextSize);
    // The second row is placed from the condition caption even in stages that hide it, because
    // hiding a widget keeps its frame.
    const int second = below(m_conditionCaption, kRowGap);
    // The caption is left empty here; applyStage sets the enrolment or the round wording.
    m_deadlineCaption = label(this, QRect(x, second, kCaptionWidth, kRowHeight), QString(), kTextSize);
    m_timeLabel = label(this, QRect(x + kCaptionWidth, second, kValueWidth, kRowHeight), QStringLiteral("XXXXXXX"),
                        kTextSize);
}

WBGameView::RoundButton WBGameView::roundButton(int x, int y, const QString &caption)
{
    RoundButton round;
    round.button = new Button(this);
    // A square of kRoundButtonSide, 140; the labels inside use the button's own coordinates.
    round.button->setGeometry(x, y, kRoundButtonSide, kRoundButtonSide);
    round.button->setBackgroundImage(QStringLiteral("PKCircleDefault"), Button::Normal);
    round.button->setBackgroundImage(QStringLiteral("PKCircleTouched"), Button::Highlighted);
    // Upper number at y 22, 28 high, so the divider sits at 50 + 4 = 54, the lower number at 55 +
    // 10 = 65 and the caption at 93 + 6 = 99.
    round.up = passive(label(round.button, QRect(0, kUpperTop, kRoundButtonSide, kNumberHeight), QStringLiteral("30"),
                             kNumberSize, Qt::AlignCenter));
    round.up->setFont(numberFont());
    round.up->setStyleSheet(QStringLiteral("color: %1;").arg(kNumberRed.name()));
    auto *line = new QWidget(round.button);
    // The divider runs from x 30 to 110, centred in the 140-wide button, and is 1 pixel high.
    line->setGeometry(kInnerInset, below(round.up, kLineGap), kInnerWidth, 1);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setStyleSheet(QStringLiteral("background-color: rgb(211, 211, 211);"));
    round.down = passive(label(round.button, QRect(0, below(line, kLowerBelowLine), kRoundButtonSide, kNumberHeight),
                               QStringLiteral("200"), kNumberSize, Qt::AlignCenter));
    round.down->setFont(numberFont());
    // The caption starts with an empty rect and is sized to its font's line height once the label
    // has its font.
    round.caption = passive(label(round.button, QRect(), caption, kTextSize, Qt::AlignCenter));
    round.caption->setGeometry(kInnerInset, below(round.down, kCaptionGap), kInnerWidth,
                               QFontMetrics(round.caption->font()).height());
    round.caption->setStyleSheet(
        QStringLiteral("background-color: rgb(170, 170, 170); color: white; border-radius: 5px;"));
    return round;
}

void WBGameView::addRoundButtons(bool two)
{
    const int y = below(m_imageViewPacelet, kButtonsBelowPicture);
    const int width = Screen::width();
    // With two buttons on a 375-wide screen the gap is (375 - 280) / 3 = 31, giving buttons at 31
    // and 202; a single button is centred at (375 - 140) / 2 = 117.
    const int firstX = two ? (width - 2 * kRoundButtonSide) / 3 : (width - kRoundButtonSide) / 2;
    const RoundButton first = roundButton(firstX, y, QStringLiteral("pk所剩人数"));
    m_pkButton = first.button;
    m_pkUpLabel = first.up;
    m_pkDownLabel = first.down;
    m_pkCaption = first.caption;
    // In the one-button layout every member of the second button stays null.
    if (!two)
        return;
    // Equal gaps left, between and right.
    const RoundButton second = roundButton(rightOf(m_pkButton, firstX), y, QStringLiteral("实时排行榜"));
    m_pkRankBtn = second.button;
    m_pkRankUpLabel = second.up;
    m_pkRankDownLabel = second.down;
    m_pkRankCaption = second.caption;
}

void WBGameView::addIconRows()
{
    const int width = Screen::width();
    // The icon rows start 20 below the first round button; both buttons share the same y.
    auto *timeIcon = icon(this, QRect(10, below(m_pkButton, kIconRowGap), kIconSide, kIconSide),
                          QStringLiteral("gameTimeIcon"));
    const int captionX = rightOf(timeIcon, 10);
    m_gameTimeCaption = label(this, QRect(captionX, int(Frame::top(timeIcon)), kCaptionWidth, kRowHeight),
                              QStringLiteral("比赛时间:"), kTextSize);
    // The value starts where the caption ends and is screen-wide, so a long span runs on to the
    // right rather than wrapping.
    m_gameTimeLabel = label(this, QRect(rightOf(m_gameTimeCaption, 0), int(Frame::top(timeIcon)), width, kRowHeight),
                            QStringLiteral("XXXXXXX"), kValueTextSize);
    auto *stateIcon = icon(this, QRect(10, below(m_gameTimeCaption, kIconRowGap), kIconSide, kIconSide),
                           QStringLiteral("gameStateIcon"));
    // The state caption is not kept; only its value label can be reached from outside.
    auto *stateCaption = label(this, QRect(captionX, int(Frame::top(stateIcon)), kCaptionWidth, kRowHeight),
                               QStringLiteral("当前状态:"), kTextSize);
    m_gameStateLabel = label(this, QRect(rightOf(stateCaption, 0), int(Frame::top(stateIcon)), width, kRowHeight),
                             QStringLiteral("XXXXX"), kValueTextSize);
}

void WBGameView::applyStage(qint64 status)
{
    // Enrolment keeps the condition rows and hides the join line; the target rows are never made,
    // so targetCaption and targetLabel stay null.
    if (status == GameStage::GameStageEnrolment) {
        m_joinLabel->hide();
        m_deadlineCaption->setText(QStringLiteral("报名时间:"));
        return;
    }
    m_conditionLabel->hide();
    m_conditionCaption->hide();
    // The target row goes third, below the deadline row, lined up with the deadline caption's x.
    const int x = int(Frame::left(m_deadlineCaption));
    const int third = below(m_deadlineCaption, kRowGap);
    m_targetCaption = label(this, QRect(x, third, kCaptionWidth, kRowHeight), QStringLiteral("本轮目标:"), kTextSize);
    m_targetLabel = label(this, QRect(x + kCaptionWidth, third, kValueWidth, kRowHeight), QStringLiteral("XXXXXXX"),
                          kValueTextSize);
    m_deadlineCaption->setText(QStringLiteral("本轮截止:"));
}
