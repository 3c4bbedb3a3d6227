/*
 * Builds the award view of a finished competition inside a fixed frame: a picture with its heart
 * button and like label, a box holding the award icon, a centred title bar, and one row per winner
 * place stacked below. The constructor sets the geometry first, then initsubViewWithGameAward
 * creates each row with makeRow and fills it at once with fillRow. Rows are stacked by chaining,
 * with each row's top taken from the previous row's bottom. fillRow puts a default GameAwardUser
 * in place of a missing winner, so every row receives text.
 */
#include "ranking/pages/GameOverView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "ranking/pages/GameViewParts.h"
#include "ranking/pages/RankRowParts.h"
#include "ui/Frame.h"

#include <QLabel>

using namespace GameViewParts;

namespace {

constexpr int kPictureSide = 80;
constexpr int kRowHeight = 40;
constexpr int kFirstRowTop = 3;
constexpr int kRowGap = 10;
constexpr int kBottomHeight = 150;
constexpr int kTextSize = 12;
constexpr int kTitleHeight = 30;
// makeRow indexes this by place, so a place must stay below its three entries.
const QString kMedals[] = {QStringLiteral("firstWinner.png"), QStringLiteral("secondWinner.png"),
                           QStringLiteral("thirdWinner.png")};

// The x just past a widget's right edge plus an optional gap, truncated to int; the row builders
// chain pieces left to right with it.
int rightOf(const QWidget *view, int gap = 0)
{
    return int(Frame::right(view)) + gap;
}

// Every row label spans the full row height from the row's top. Values and nicknames pass black =
// true, while the captions keep the default colour.
QLabel *rowLabel(QWidget *row, int x, int width, const QString &text, bool black)
{
    QLabel *made = label(row, QRect(x, 0, width, kRowHeight), text, kTextSize);
    if (black)
        made->setStyleSheet(QStringLiteral("color: black;"));
    return made;
}

} // namespace

GameOverView::GameOverView(const QRect &frame, const std::optional<GameAward> &gameAward, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    initsubViewWithGameAward(gameAward);
}

void GameOverView::initsubViewWithGameAward(const std::optional<GameAward> &gameAward)
{
    const int width = Screen::width();
    URLImageView *image = picture(this, kPictureSide);
    m_heartButton = heart(this, image);
    m_numberOfLikeLabel = likeLabel(this, m_heartButton);

    m_rightContent = new QWidget(this);
    // The award box sits 25 right of the picture, 10 from the top, and is 200 by 100.
    m_rightContent->setGeometry(rightOf(image, 25), 10, 200, 100);
    auto *award = new URLImageView(m_rightContent);
    award->setGeometry(m_rightContent->rect());
    award->setContentMode(URLImageView::ScaleAspectFit);
    award->setImage(Images::imageNamed(QStringLiteral("getAward_Icon"), award->size()));

    // The title bar is inset 20 on both sides (hence width - 40) and sits 40 below the award box.
    m_getawardNameLabel = label(this, QRect(20, int(Frame::buttom(m_rightContent)) + 40, width - 40, kTitleHeight),
                                QStringLiteral("获奖名单"), 14, Qt::AlignCenter);
    m_getawardNameLabel->setStyleSheet(QStringLiteral("background-color: rgb(231, 231, 231); border-radius: 15px;"));

    m_bottomContent = new QWidget(this);
    // The winner rows' container begins 20 below the title bar.
    m_bottomContent->setGeometry(10, int(Frame::buttom(m_getawardNameLabel)) + 20, width, kBottomHeight);
    int y = kFirstRowTop;
    // Each row's top is the previous row's bottom plus kRowGap. Taking the bottom as top plus
    // height, rows 40 high with a gap of 10 start at 3, 53 and 103.
    for (int place = 0; place < GameAward::kWinners; ++place) {
        m_rows[place] = makeRow(place, y);
        y = int(Frame::buttom(m_rows[place].row)) + kRowGap;
        // With no award, every place gets an empty optional. With an award, user(place) decides
        // whether that place has a winner.
        fillRow(m_rows[place], gameAward ? gameAward->user(place) : std::optional<GameAwardUser>());
    }
}

GameOverView::WinnerRow GameOverView::makeRow(int place, int y)
{
    WinnerRow made;
    made.row = new QWidget(m_bottomContent);
    made.row->setGeometry(0, y, m_bottomContent->width(), kRowHeight);
    auto *medal = new URLImageView(made.row);
    // The 25-square medal is centred vertically: (40 - 25) / 2 = 7 from the row top.
    medal->setGeometry(0, (kRowHeight - 25) / 2, 25, 25);
    medal->setContentMode(URLImageView::ScaleAspectFit);
    medal->setImage(Images::imageNamed(kMedals[place], medal->size()));
    // The avatar is a square of the row's height, placed directly after the medal, and begins with
    // the placeholder image.
    made.avatar = RankRowParts::avatar(made.row, QRect(rightOf(medal), 0, kRowHeight, kRowHeight), kAvatarPlaceholder);
    // The pieces chain rightwards. The medal covers 0–25 and the avatar 25–65. The nickname covers
    // 70–150 and "PK场数" 150–195. The match count covers 195–215 and "绝杀人数" 225–275. The kill count
    // covers 275–305.
    made.nickname = rowLabel(made.row, rightOf(made.avatar, 5), 80, QString(), true);
    QLabel *games = rowLabel(made.row, rightOf(made.nickname), 45, QStringLiteral("PK场数"), false);
    made.gameNum = rowLabel(made.row, rightOf(games), 20, QString(), true);
    QLabel *kills = rowLabel(made.row, rightOf(made.gameNum, 10), 50, QStringLiteral("绝杀人数"), false);
    made.killPeopleNum = rowLabel(made.row, rightOf(kills), 30, QString(), true);
    return made;
}

void GameOverView::fillRow(WinnerRow &row, const std::optional<GameAwardUser> &winner)
{
    // A missing winner is shown through a default-constructed user, so the labels still receive
    // text.
    const GameAwardUser shown = winner.value_or(GameAwardUser());
    row.nickname->setText(shown.nickName);
    RankRowParts::loadAvatar(row.avatar, shown.header_image_url);
    // For example, gameNum 7 shows "7场", and killPeopleNum 2 shows "2人".
    row.gameNum->setText(QStringLiteral("%1场").arg(shown.gameNum));
    row.killPeopleNum->setText(QStringLiteral("%1人").arg(shown.killPeopleNum));
}
