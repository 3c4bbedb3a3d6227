/*
 * Checks the grid-style My page and its HeaderCell against values put into the standard
 * UserDefaults before each one is built. It covers the step progress bar and labels, the share of
 * steps toward the next level, which grid items open pages, and the header's sex icon, labels and
 * placeholder photo. Pages are pushed onto the fixture's nav and read through their accessors.
 */
#include "account/pages/HeaderCell.h"
#include "account/pages/LogoutAction.h"
#include "account/pages/MyViewController.h"
#include "account/pages/NewMyViewController.h"
#include "account/pages/WBDrawView.h"
#include "app/PreferenceKeys.h"
#include "circle/pages/MyFriendsViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/URLImageView.h"
#include "ranking/pages/RankViewController.h"
#include "tests/account/pages/MyTabFixture.h"

#include <QLabel>
#include <QTest>

namespace {

using GridMyPage = MyTabFixture;

// scale is 300 / 1000 = 0.3, and the next-level line names level 4 + 1 = 5 with 1000 - 300 = 700
// steps left.
TEST_F(GridMyPage, TheBarAndTheNextLevelLineFollowTheSteps)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(300, PreferenceKeys::TotalSteps);
    defaults.setInteger(1000, PreferenceKeys::Nextleveldistance);
    defaults.setInteger(4, PreferenceKeys::Level);
    auto *page = push(new NewMyViewController);
    EXPECT_DOUBLE_EQ(page->drawView()->scale(), 0.3);
    EXPECT_EQ(page->progressLabel()->text(), "300/1000");
    EXPECT_EQ(page->nextLevelLabel()->text(), "距离5级还差700步");
    EXPECT_EQ(page->nameLabel()->text(), "迅鹿用户");
    // The grid has nine titled items.
    EXPECT_EQ(page->titleArr().size(), 9);
}

TEST_F(GridMyPage, TheShareStaysWithinZeroAndOne)
{
    struct Case
    {
        qint64 total, next;
        double share;
    };
    // shareOf is total / next kept within 0 and 1: 1500/1000 clamps to 1, a zero or negative next
    // gives 0, and a negative total gives 0.
    for (const Case &c : QList<Case>{{300, 1000, 0.3}, {5, 0, 0}, {0, 0, 0}, {1500, 1000, 1}, {-5, 1000, 0}, {10, -3, 0}})
        EXPECT_DOUBLE_EQ(WBDrawView::shareOf(c.total, c.next), c.share) << c.total << "/" << c.next;
}

TEST_F(GridMyPage, OnlyFriendsRankingAndSettingsOpenPages)
{
    auto *page = push(new NewMyViewController);
    // Items 1 and 3 to 8 leave the page on top.
    for (int item : {1, 3, 4, 5, 6, 7, 8}) {
        QTest::mouseClick(page->gridItem(item), Qt::LeftButton);
        EXPECT_EQ(nav->topViewController(), page) << item;
    }
    QTest::mouseClick(page->gridItem(0), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<MyFriendsViewController *>(nav->topViewController()), nullptr);
    // Pops back without animation so the next tap lands on the grid page.
    nav->popToViewController(page, false);
    QTest::mouseClick(page->gridItem(2), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<RankViewController *>(nav->topViewController()), nullptr);
    nav->popToViewController(page, false);
    page->handleSettingBtn();
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<MyViewController *>(nav->topViewController()), nullptr);
}

TEST_F(GridMyPage, TheHeaderCellShowsTheStoredProfile)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(3, PreferenceKeys::Level);
    defaults.setInteger(300, PreferenceKeys::TotalSteps);
    defaults.setInteger(1000, PreferenceKeys::Nextleveldistance);
    defaults.setInteger(25, PreferenceKeys::HealthPoints);
    struct Case
    {
        QVariant sex;
        QString icon;
    };
    // An unset Sex falls back to the male icon, as 1 does; only 2 picks the female icon. The cases
    // run in order and never clear Sex, so the unset case must come first.
    for (const Case &c : QList<Case>{{QVariant(), "icon_sex_male_44x44.png"},
                                     {qint64(1), "icon_sex_male_44x44.png"},
                                     {qint64(2), "icon_sex_female_44x44.png"}}) {
        if (c.sex.isValid())
            defaults.setObject(c.sex, PreferenceKeys::Sex);
        // A new cell is built after the preference is set in each case.
        HeaderCell cell(QRect(0, 0, 375, 100));
        EXPECT_EQ(HeaderCell::sexIconName(defaults.integerForKey(PreferenceKeys::Sex)), c.icon);
        EXPECT_EQ(cell.sexIcon()->pixmap().toImage(), Images::imageNamed(c.icon, QSize(20, 20)).toImage());
        EXPECT_EQ(cell.nameLabel()->text(), "迅鹿用户");
        EXPECT_EQ(cell.levelLabel()->text(), "3级");
        EXPECT_EQ(cell.nextLevelDistanceLabel()->text(), "300/1000");
        EXPECT_EQ(cell.healthPointLabel()->text(), "健康点: 25(=¥25)");
        // 90 by 90 at y 5 leaves 5 pixels above and below in the 100-high cell.
        EXPECT_EQ(cell.headerImageView()->geometry(), QRect(10, 5, 90, 90));
    }
}

TEST_F(GridMyPage, TheHeaderCellShowsTheKeptOwnPhotoUntilItsOwnArrives)
{
    // With no kept photo the placeholder is the bundled image.
    EXPECT_EQ(HeaderCell::placeholderImage().toImage(), Images::imageNamed("pacelet_bg.png").toImage());
    QImage own(30, 30, QImage::Format_RGB32);
    own.fill(Qt::red);
    // Once a photo exists at selfPhotoPath, the placeholder is that file, 30 by 30.
    ASSERT_TRUE(own.save(LogoutAction::selfPhotoPath(), "JPG"));
    EXPECT_EQ(HeaderCell::placeholderImage().size(), QSize(30, 30));
}

} // namespace
