#include "account/pages/MyViewController.h"
#include "account/pages/NewMyViewController.h"
#include "account/pages/WBDrawView.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "tests/account/pages/MyTabFixture.h"

#include <QLabel>
#include <QTest>

namespace {

using GridMyPage = MyTabFixture;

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
    EXPECT_EQ(page->titleArr().size(), 9);
}

TEST_F(GridMyPage, TheShareStaysWithinZeroAndOne)
{
    struct Case
    {
        qint64 total, next;
        double share;
    };
    for (const Case &c : QList<Case>{{300, 1000, 0.3}, {5, 0, 0}, {0, 0, 0}, {1500, 1000, 1}, {-5, 1000, 0}, {10, -3, 0}})
        EXPECT_DOUBLE_EQ(WBDrawView::shareOf(c.total, c.next), c.share) << c.total << "/" << c.next;
}

TEST_F(GridMyPage, OnlyFriendsRankingAndSettingsOpenPages)
{
    auto *page = push(new NewMyViewController);
    for (int item : {1, 3, 4, 5, 6, 7, 8}) {
        QTest::mouseClick(page->gridItem(item), Qt::LeftButton);
        EXPECT_EQ(nav->topViewController(), page) << item;
    }
    QTest::mouseClick(page->gridItem(2), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_EQ(nav->navigationBar()->titleText(), "排行榜");
    nav->popToViewController(page, false);
    page->handleSettingBtn();
    TestEnvironment::processEvents();
    EXPECT_NE(qobject_cast<MyViewController *>(nav->topViewController()), nullptr);
}

} // namespace
