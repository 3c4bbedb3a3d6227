/*
 * Builds the competition list cells directly and checks what their labels, marks and images show.
 * It covers the value each stage shows, medal images for top places and text numbers after them,
 * the own-row mark, and placeholders when a points-round place has no user. It also checks
 * semifinal rows with no place views, and that nicknames containing markup show as plain
 * characters. One test renders the own-row mark at row size and measures its white glyph.
 */
#include "platform/ui/Images.h"
#include "platform/ui/URLImageView.h"
#include "ranking/pages/GameJionUserCell.h"
#include "ranking/pages/GameUserCell.h"
#include "ranking/pages/RankItemCell.h"
#include "ranking/pages/RankRowParts.h"
#include "ranking/pages/UserIntegralCell.h"
#include "tests/support/LocalFiles.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// A game user with a fixed id and nickname, whose firstStep and finalScore the stage tests vary.
GameUser gameUser(qint64 steps, qint32 score)
{
    GameUser user;
    user.qzUserId = 7;
    user.firstStep = steps;
    user.finalScore = score;
    user.nickName = QStringLiteral("阿鹿");
    return user;
}

// Hidden on its own account, whatever its parent shows.
bool hidden(const QWidget *view)
{
    return view->isHidden();
}

} // namespace

TEST(GameListCells, GameUserCellShowsTheValueOfItsStage)
{
    struct Case
    {
        qint32 stage;
        bool shown;
        const char *text;
    };
    // Stages 0 and 1 hide the value. Stage 3 shows the score 6 with its suffix, and the other
    // listed stages show the 8123 steps.
    const Case cases[] = {{0, false, ""},           {1, false, ""},          {2, true, "8123步"},
                          {3, true, "6分"},          {4, true, "8123步"},     {5, true, "8123步"},
                          {7, true, "8123步"},       {8, true, "8123步"}};
    for (const Case &c : cases) {
        GameUserCell cell;
        // A fresh cell is built for each case, at index 0 and not marked as the own row.
        cell.setGameUser(gameUser(8123, 6), 0, c.stage, false);
        EXPECT_EQ(!hidden(cell.steps()), c.shown) << c.stage;
        if (c.shown) {
            EXPECT_EQ(cell.steps()->text(), QString::fromUtf8(c.text)) << c.stage;
        }
        EXPECT_EQ(cell.nickname()->text(), "阿鹿");
    }
}

TEST(GameListCells, PlacesShowMedalsThenNumbersAndAReusedCellKeepsNone)
{
    GameUserCell cell;
    // Index 2 shows a medal image with the text number hidden, and true shows the own mark.
    cell.setGameUser(gameUser(1, 0), 2, 4, true);
    EXPECT_FALSE(hidden(cell.order()));
    EXPECT_TRUE(hidden(cell.textOrder()));
    EXPECT_EQ(cell.orderImageName(), "icon_3rnd_90x100.png");
    EXPECT_FALSE(hidden(cell.me()));

    cell.setGameUser(gameUser(1, 0), 3, 4, false);
    EXPECT_TRUE(hidden(cell.order())) << "index 3 shows the number 4 and no medal";
    EXPECT_FALSE(hidden(cell.textOrder()));
    EXPECT_EQ(cell.textOrder()->text(), "4");
    EXPECT_TRUE(hidden(cell.me()));

    // Going back to index 0 swaps the number for the first-place medal again, so each call sets
    // both place views.
    cell.setGameUser(gameUser(1, 0), 0, 4, false);
    EXPECT_FALSE(hidden(cell.order()));
    EXPECT_TRUE(hidden(cell.textOrder()));
    EXPECT_EQ(cell.orderImageName(), "icon_1st_90x100.png");

    GameJionUserCell joined;
    // The enrolment cell shows index + 1 as text, even at index 0 where the stage list shows a
    // medal.
    joined.setQZUser(QZUser(), 0, false);
    EXPECT_EQ(joined.textOrder()->text(), "1") << "the enrolment list numbers every row";
    joined.setQZUser(QZUser(), 11, true);
    EXPECT_EQ(joined.textOrder()->text(), "12");
    EXPECT_FALSE(hidden(joined.me()));
}

TEST(GameListCells, APointsRoundPlaceWithoutItsEntryShowsPlaceholdersAndZeros)
{
    UserIntegralCell cell;
    // Before any user is set, the score label already reads 0 with its suffix.
    EXPECT_EQ(cell.scoreLabel()->text(), "0积分");
    IntegralUser user;
    user.nickName = QStringLiteral("小步");
    user.headerUrl = QStringLiteral("http://127.0.0.1:9/a.png");
    user.steps = 5400;
    user.score = 4;
    cell.setIntegralUser(user, true);
    EXPECT_EQ(cell.scoreLabel()->text(), "4积分");
    EXPECT_EQ(cell.steps()->text(), "5400步");
    EXPECT_EQ(cell.nickname()->text(), "小步");
    EXPECT_FALSE(hidden(cell.me()));

    // Reused for a place whose participant is not known yet.
    cell.setIntegralUser(std::nullopt, false);
    // Every field falls back: the score and steps read 0, the nickname is empty and the own mark
    // is hidden.
    EXPECT_EQ(cell.scoreLabel()->text(), "0积分");
    EXPECT_EQ(cell.steps()->text(), "0步");
    EXPECT_EQ(cell.nickname()->text(), "");
    EXPECT_TRUE(hidden(cell.me()));
    // The avatar URL is cleared, and the cacheKey comparison shows the image is the placeholder
    // itself rather than a copy that merely looks equal.
    EXPECT_EQ(cell.avatar()->imageURL(), QUrl());
    EXPECT_EQ(cell.avatar()->image().cacheKey(), cell.avatar()->placeholderImage().cacheKey());
}

TEST(GameListCells, RankRowShowsQualifiersWithPlacesAndSemifinalistsWithoutAnyMark)
{
    RankItemCell cell;
    EliminatereUser qualifier;
    qualifier.nickName = QStringLiteral("阿杰");
    qualifier.steps = 9100;
    // The index is zero-based, so 4 shows the number 5 with no medal.
    cell.setEliminatere(qualifier, 4, true);
    EXPECT_EQ(cell.steps()->text(), "9100步");
    EXPECT_EQ(cell.textOrder()->text(), "5");
    EXPECT_TRUE(hidden(cell.order()));
    EXPECT_FALSE(hidden(cell.me()));

    // Index 0 brings the medal back and hides the number.
    cell.setEliminatere(qualifier, 0, false);
    EXPECT_FALSE(hidden(cell.order()));
    EXPECT_TRUE(hidden(cell.textOrder()));

    SemifinalUser semi;
    semi.nickName = QStringLiteral("云朵");
    semi.steps = 7000;
    // Semifinal rows hide both place views and the own mark even when the flag is true, at index 0
    // as at index 4.
    for (int index : {0, 4}) {
        cell.Semifinal(semi, index, true);
        EXPECT_TRUE(hidden(cell.order())) << index;
        EXPECT_TRUE(hidden(cell.textOrder())) << index;
        EXPECT_TRUE(hidden(cell.me())) << index;
        EXPECT_EQ(cell.steps()->text(), "7000步");
        EXPECT_EQ(cell.nickname()->text(), "云朵");
    }
}

TEST(GameListCells, TheOwnRowMarkReadsAtTheSizeTheRowsShowIt)
{
    // The rows show the mark at 30 x 30: its character must stand out in
    // white at least half the mark high, on the mark's colour.
    const QImage mark = Images::imageNamed(RankRowParts::kOwnMark, QSize(30, 30)).toImage();
    ASSERT_FALSE(mark.isNull());
    QRect glyph;
    int white = 0;
    for (int y = 0; y < mark.height(); ++y) {
        for (int x = 0; x < mark.width(); ++x) {
            const QColor pixel = mark.pixelColor(x, y);
            if (pixel.alpha() > 200 && pixel.red() > 220 && pixel.green() > 220 && pixel.blue() > 220) {
                glyph |= QRect(x, y, 1, 1);
                ++white;
            }
        }
    }
    // 15 is half of 30. The count of 60 keeps a few scattered light pixels from meeting the size
    // through their spread alone.
    EXPECT_GE(glyph.height(), 15);
    EXPECT_GE(glyph.width(), 15);
    EXPECT_GE(white, 60) << "strokes, not a speck";
    // Despite its name, this sample sits at the middle of the top edge, two rows down, where the
    // mark's red background shows.
    const QColor corner = mark.pixelColor(mark.width() / 2, 2);
    EXPECT_GT(corner.red(), 150) << "the mark's red behind the character";
}

// A nickname is what its user typed: markup in it shows as its characters,
// and a picture of this machine that it names is never read.
TEST(GameListCells, NicknamesShowAsTheirCharacters)
{
    // The nickname is an img tag that names a local picture. LocalFiles::shownIn then checks that
    // no label showed that picture.
    const QString nickname = QStringLiteral("<img src=\"%1\">").arg(LocalFiles::picture());
    GameUser gameUserNamed = gameUser(8123, 6);
    gameUserNamed.nickName = nickname;
    QZUser joinedUser;
    joinedUser.nickname = nickname;
    IntegralUser integral;
    integral.nickName = nickname;
    SemifinalUser semifinal;
    semifinal.nickName = nickname;

    GameUserCell stageRow;
    stageRow.setGameUser(gameUserNamed, 4, 2, false);
    GameJionUserCell joinedRow;
    joinedRow.setQZUser(joinedUser, 0, false);
    UserIntegralCell integralRow;
    integralRow.setIntegralUser(integral, false);
    RankItemCell semifinalRow;
    semifinalRow.Semifinal(semifinal, 0, false);
    const struct
    {
        const char *row;
        QLabel *nickname;
    } cases[] = {{"stage list", stageRow.nickname()},
                 {"enrolment list", joinedRow.nickname()},
                 {"points round", integralRow.nickname()},
                 {"semifinal", semifinalRow.nickname()}};
    for (const auto &c : cases) {
        // In all four row kinds the label text equals the raw string, tags included.
        EXPECT_EQ(c.nickname->text(), nickname) << c.row;
        EXPECT_FALSE(LocalFiles::shownIn(c.nickname)) << c.row;
    }
}
