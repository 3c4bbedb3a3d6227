/*
 * Checks that DevelopmentPages::open, given a page's class name, selects a tab on a
 * WBTabBarController and leaves that page on top of the navigation controller at that tab. It
 * returns false for an unknown name or a null shell. The in-process tests each build their own
 * shell. The last test starts the built app as a separate process with an unknown --page name, and
 * expects a refused start whose error output names both that page and a known one.
 */
#include "activity/pages/DayChartViewController.h"
#include "platform/ui/NavigationController.h"
#include "ranking/pages/GameRankViewController.h"
#include "shell/DevelopmentPages.h"
#include "shell/WBTabBarController.h"
#include "transit/pages/TrafficRechargeViewController.h"
#include "transit/pages/TrafficTradeQueryController.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(DevelopmentPages, AKnownPageIsPushedOnItsTab)
{
    auto shell = std::make_unique<WBTabBarController>();
    ASSERT_TRUE(DevelopmentPages::open(shell.get(), QStringLiteral("DayChartViewController")));
    EXPECT_EQ(shell->selectedIndex(), DevelopmentPages::HomeTab);
    auto *home = qobject_cast<NavigationController *>(shell->viewControllers().at(DevelopmentPages::HomeTab));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->viewControllers().size(), 2);
    EXPECT_NE(qobject_cast<DayChartViewController *>(home->topViewController()), nullptr);

    EXPECT_FALSE(DevelopmentPages::open(shell.get(), QStringLiteral("NoSuchPage")));
    // This name opens on a real shell above, so a false here comes from the null shell alone.
    EXPECT_FALSE(DevelopmentPages::open(nullptr, QStringLiteral("DayChartViewController")));
}

TEST(DevelopmentPages, TheLiveRankingOfACompetitionOpensOnTheRankingTab)
{
    auto shell = std::make_unique<WBTabBarController>();
    ASSERT_TRUE(DevelopmentPages::open(shell.get(), QStringLiteral("GameRankViewController")));
    EXPECT_EQ(shell->selectedIndex(), DevelopmentPages::RankingTab);
    auto *ranking = qobject_cast<NavigationController *>(shell->viewControllers().at(DevelopmentPages::RankingTab));
    ASSERT_NE(ranking, nullptr);
    EXPECT_NE(qobject_cast<GameRankViewController *>(ranking->topViewController()), nullptr);
}

TEST(DevelopmentPages, TheTransitSamplePagesOpenOnTheMyTab)
{
    const struct
    {
        QString name;
        // Each case carries its own type test, because qobject_cast needs the concrete page type
        // at compile time.
        std::function<bool(ViewController *)> isIt;
    } cases[] = {
        {QStringLiteral("TrafficTradeQueryController"),
         [](ViewController *page) { return qobject_cast<TrafficTradeQueryController *>(page) != nullptr; }},
        {QStringLiteral("TrafficRechargeViewController"),
         [](ViewController *page) { return qobject_cast<TrafficRechargeViewController *>(page) != nullptr; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A fresh shell per case, so a page pushed for an earlier case cannot be the one found on
        // top.
        auto shell = std::make_unique<WBTabBarController>();
        ASSERT_TRUE(DevelopmentPages::open(shell.get(), c.name));
        EXPECT_EQ(shell->selectedIndex(), DevelopmentPages::MyTab);
        auto *my = qobject_cast<NavigationController *>(shell->viewControllers().at(DevelopmentPages::MyTab));
        ASSERT_NE(my, nullptr);
        EXPECT_TRUE(c.isIt(my->topViewController()));
    }
}

TEST(DevelopmentPages, AnUnknownNameIsRefusedAtStartNamingTheKnownOnes)
{
    QTemporaryDir dir;
    QProcess app;
    // The same environment as startApp, except that an inherited PACELET_CONFIG stays and a page
    // name is passed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PACELET_HOME", dir.filePath("home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(PACELET_APP_PATH), {QStringLiteral("--page"), QStringLiteral("NoSuchPage")});
    // Waits up to 60 seconds for the app to quit on its own; a timeout fails the test instead of
    // hanging it.
    ASSERT_TRUE(app.waitForFinished(60000));
    // A normal exit with a nonzero code tells a refusal apart from a crash.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(app.exitCode(), 0);
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    EXPECT_TRUE(stderrText.contains(QStringLiteral("NoSuchPage"))) << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains(QStringLiteral("DayChartViewController"))) << stderrText.toStdString();
}

} // namespace
