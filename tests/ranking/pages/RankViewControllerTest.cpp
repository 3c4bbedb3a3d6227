/*
 * Tests for the ranking page against the simulated host. The page draws a week chart and a tip
 * from the stored day ranks, today's row from a saved snapshot, and a province table with its tip.
 * It fetches today's list, the province ranks and, while stored days are missing, the week's
 * ranks. The tests prime the store and the preloaded replies, build or show the page, and then
 * wait for the replies to redraw it and for the exact requests sent.
 */
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "ranking/RankTable.h"
#include "ranking/pages/PaceletRankViewController.h"
#include "ranking/pages/ProvinceRankView.h"
#include "ranking/pages/RankView.h"
#include "ranking/pages/RankViewController.h"
#include "store/WatchDataManager.h"
#include "tests/ranking/pages/RankPagesFixture.h"

#include <QLabel>
#include <QTest>

using namespace RankingFixtures;

namespace {

// Ten provinces, saved as the province list in SetUp and reused as the default province reply.
const QStringList kProvinceNames{"北京", "上海", "广东", "浙江", "江苏", "四川", "湖北", "山东", "福建", "湖南"};

// Builds one row per day from yesterday back. Each row ranks the own user 2 of 10, which the chart
// shows as 80%.
QJsonArray weekReply(int days)
{
    QJsonArray data;
    for (int back = 1; back <= days; ++back)
        data.append(QJsonObject{{"UserId", 10001}, {"Rank", 2}, {"Steps", 9000}, {"Total", 10},
                                {"RankTime", midnight(back)}});
    return data;
}

// Province i gets id i + 1, rank i + 1 and an activity that falls by 5 per row. The first name is
// therefore the champion and the last name is the weakest.
QJsonArray provinceReply(const QStringList &names)
{
    QJsonArray data;
    for (int i = 0; i < names.size(); ++i)
        data.append(QJsonObject{{"ProvinceId", i + 1}, {"ProvinceName", names[i]}, {"ActiveLevel", 100 - i * 5},
                                {"Rank", i + 1}, {"LikeNum", 0}, {"RankTime", midnight(1)}});
    return data;
}

// Stored days from yesterday back, each (rank, total).
void storeDays(const QList<QPair<qint64, qint64>> &days)
{
    QList<UserDayRank> rows;
    for (int i = 0; i < days.size(); ++i)
        rows.append({10001, days[i].first, 100, days[i].second, midnight(i + 1), 0});
    ASSERT_TRUE(RankTable::insertUserRankListData(rows));
}

class RankViewControllerPage : public RankPagesFixture
{
protected:
    void SetUp() override
    {
        RankPagesFixture::SetUp();
        defaults().setObject(QVariantList(kProvinceNames.begin(), kProvinceNames.end()), PreferenceKeys::ProvinceArr);
        // An empty answer to today's fetch is preloaded so that the request is always answered.
        replyWith("register.do", "apprank", {});
    }

    // Shows the page and waits for today's fetch to be answered.
    void showPage()
    {
        show(page);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("register.do", "apprank") == 1; }));
    }

    QString weekTip() const { return page->weekTips()->text(); }

    // Created without a parent and handed to the navigation controller in show(), which then holds
    // it.
    RankViewController *page = new RankViewController;
};

} // namespace

// Starts with nothing stored, so both the week fetch and the province fetch are needed.
TEST_F(RankViewControllerPage, AnEmptyStoreAsksForBothRankingsAndRedrawsOnTheReplies)
{
    replyWith("rank.do", "getuserdayrank", weekReply(7));
    replyWith("rank.do", "allprovincedayrank", provinceReply(kProvinceNames));
    // Loaded before showing, the page builds from the empty store. With no stored day, the tip
    // counts all 6 days as behind, and there is no province tip yet.
    page->loadViewIfNeeded();
    EXPECT_EQ(weekTip(), "本周6天落后了，加油运动哦，亲!");
    EXPECT_EQ(page->provinceRankTip()->text(), "");
    EXPECT_EQ(page->title(), "排行榜");
    show(page);

    // After the reply, all seven days are at 80%, so no day counts as behind.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return weekTip() == "本周0天落后了，加油运动哦，亲!"; }));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->provinceRankView()->provinceshowlist().size() == 9; }));
    // Names descend, so 上海 is the tenth and left out.
    EXPECT_EQ(page->provinceRankTip()->text(), "祝贺北京获得冠军，今天湖南朋友请加油!");
    const QList<UserDayRank> week = page->userDayRankView()->rankList();
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week[1].rank, 2);
    EXPECT_EQ(week[6].total, 10);

    // The week request runs from one minute before midnight 7 days back to one minute before
    // today's midnight.
    const SimRequest asked = host.requestsTo("rank.do", "getuserdayrank").first();
    EXPECT_EQ(asked.rawQuery, QStringLiteral("method=getuserdayrank&qzuserid=10001&startSearchTime=%1&endSearchTime=%2")
                                  .arg(midnight(7) - 60000)
                                  .arg(midnight(0) - 60000));
    // The province request covers only yesterday, ending one second before today's midnight.
    EXPECT_EQ(host.requestsTo("rank.do", "allprovincedayrank").first().rawQuery,
              QStringLiteral("method=allprovincedayrank&qzuserid=10001&startSearchTime=%1&endSearchTime=%2")
                  .arg(midnight(1))
                  .arg(midnight(0) - 1000));
}

TEST_F(RankViewControllerPage, StoredDaysCountBehindAndAskOnlyWhileDaysAreMissing)
{
    struct Case
    {
        const char *name;
        QList<QPair<qint64, qint64>> days;
        const char *tip;
        bool asks;
    };
    // The tip counts a day as behind when it is missing or under 60%. In the first case that is
    // the two totals of 0 and 50 of 100, while 40 of 100 (60%) is not behind. In the second case
    // it is 41 of 100 (59%) plus the two days that were never stored. Six stored days make the
    // week fetch unnecessary.
    const Case cases[] = {
        {"six days, two totals 0, one 50/100",
         {{1, 0}, {1, 0}, {50, 100}, {40, 100}, {1, 100}, {2, 100}}, "本周3天落后了，加油运动哦，亲!", false},
        {"four days, one behind", {{41, 100}, {1, 10}, {1, 10}, {1, 10}}, "本周3天落后了，加油运动哦，亲!", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store and an empty request log, so the counts below
        // belong to this case only.
        WatchDataManager::sharedInstanse().deleteAllData();
        host.clearRequests();
        storeDays(c.days);
        RankViewController built;
        built.loadViewIfNeeded();
        EXPECT_EQ(built.weekTips()->text(), QString::fromUtf8(c.tip));
        // The province fetch is awaited first as a sign that the page has finished its requests,
        // before checking for the week fetch.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("rank.do", "allprovincedayrank") == 1; }));
        if (c.asks)
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return sent("rank.do", "getuserdayrank") == 1; }));
        else
            EXPECT_EQ(sent("rank.do", "getuserdayrank"), 0);
        // The snapshot time is cleared so that the next case does not start with it.
        defaults().removeObjectForKey(PreferenceKeys::Ranktime);
    }
}

// Six stored days, yesterday ranked at 0 steps: asked for too early when the
// store holds steps of that day, and then asked for again.
TEST_F(RankViewControllerPage, ADayRankedAtZeroIsAskedForAgainOnlyWhenItsStepsAreStored)
{
    for (const bool walked : {false, true}) {
        SCOPED_TRACE(walked ? "steps stored" : "no steps stored");
        WatchDataManager::sharedInstanse().deleteAllData();
        host.clearRequests();
        QList<UserDayRank> week;
        for (int back = 1; back <= 6; ++back)
            week.append({10001, back == 1 ? 0 : 1, back == 1 ? 0 : 100, back == 1 ? 0 : 10, midnight(back), 0});
        ASSERT_TRUE(RankTable::insertUserRankListData(week));
        if (walked) {
            // Nine o'clock yesterday, in milliseconds after yesterday's midnight.
            const qint64 nine = midnight(1) + 9 * 3600000LL;
            ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData(
                {Watch_Data{nine, nine + 600000, 800, 1, 0, QStringLiteral("F4A1B2C3D4E5")}}));
        }
        replyWith("rank.do", "getuserdayrank", weekReply(7));
        RankViewController built;
        built.loadViewIfNeeded();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sent("rank.do", "allprovincedayrank") == 1; }));
        // Without stored steps, the zero-ranked day is accepted as is and no week request goes
        // out.
        if (!walked) {
            EXPECT_EQ(sent("rank.do", "getuserdayrank"), 0);
            continue;
        }
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return built.userDayRankView()->rankList().at(1).steps == 9000; }))
            << "yesterday's later rank replaces the one of 0 steps";
        // The new yesterday row is 2 of 10: (10 - 2) / 10 gives 80%.
        EXPECT_EQ(built.userDayRankView()->dayStrList().at(1).percent, "80%");
        EXPECT_EQ(built.userDayRankView()->rankList().at(2).steps, 9000) << "the host's answer replaces every day it holds";
        EXPECT_EQ(sent("rank.do", "getuserdayrank"), 1);
    }
}

TEST_F(RankViewControllerPage, TodaysRowShowsTheSnapshotAndRefreshesOnTheFetch)
{
    // The snapshot is rank 10 of 40 with 2345 steps behind, written 30 seconds ago. That is recent
    // enough to show without a fetch: (40 - 10) / 40 gives 75%, drawn as digits 7 and 5.
    writeSnapshot(10, 40, 2345, kNow.addSecs(-30)); // fresh: no fetch
    show(page);
    EXPECT_EQ(page->todayTips()->text(), "今天已经步入先行行列");
    EXPECT_EQ(page->juli()->text(), "距离冠军还有2345步");
    EXPECT_EQ(page->tensDigitImage(), "num_7.png");
    EXPECT_EQ(page->onesDigitImage(), "num_5.png");
    EXPECT_EQ(page->userDayRankView()->rankList().first().rank, 10);

    // A stale snapshot is fetched again; the reply's place shows.
    RankViewController *second = new RankViewController;
    // A day-old snapshot is stale, so the second page fetches today's list again.
    writeSnapshot(1, 1, 0, kNow.addDays(-1));
    QJsonArray three;
    for (int i = 0; i < 3; ++i)
        three.append(QJsonObject{{"UserId", i == 2 ? 10001 : 20000 + i}, {"TodaySteps", 9000 - i * 100}});
    host.clearPreloads();
    replyWith("register.do", "apprank", three);
    static_cast<NavigationController *>(window->rootViewController())->pushViewController(second, false);
    // Until the fetch is answered, the stale snapshot is not shown and the tip stays empty.
    EXPECT_EQ(second->todayTips()->text(), "");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return second->todayTips()->text() == "今天已经落后了"; }));
    EXPECT_EQ(second->juli()->text(), "距离冠军还有200步");
    EXPECT_EQ(second->tensDigitImage(), "num_0.png");
    EXPECT_EQ(second->onesDigitImage(), "num_0.png");
}

TEST_F(RankViewControllerPage, TheWeekChartsTodayFollowsTheSnapshotTheFetchBrings)
{
    // No snapshot yet, as after a login: the chart is built with today at 0,
    // and with the week stored no week reply redraws it.
    storeDays({{1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}});
    // The own user is second of four, so rank 2 of 4 gives 50%.
    QJsonArray four;
    for (int i = 0; i < 4; ++i)
        four.append(QJsonObject{{"UserId", i == 1 ? 10001 : 20000 + i}, {"TodaySteps", 9000 - i * 100}});
    host.clearPreloads();
    replyWith("register.do", "apprank", four);
    showPage();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->tensDigitImage() == "num_5.png"; }));
    EXPECT_EQ(page->onesDigitImage(), "num_0.png");
    const QList<DayText> days = page->userDayRankView()->dayStrList();
    ASSERT_FALSE(days.isEmpty());
    EXPECT_EQ(days.first().percent, "50%") << "one figure for today on the tab";
    EXPECT_EQ(page->userDayRankView()->rankList().first().rank, 2);
    // Six stored days mean no week request, so today's figure must come from the list fetch.
    EXPECT_EQ(sent("rank.do", "getuserdayrank"), 0);
}

TEST_F(RankViewControllerPage, ASecondBuildAddsNoProvinceRowAndTheDetailButtonPushesTheList)
{
    replyWith("rank.do", "allprovincedayrank", provinceReply({"广东", "北京"}));
    showPage();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->provinceRankView()->provinceshowlist().size() == 2; }));
    // Two rows are stored for yesterday's province ranks.
    const qint64 rows = RankTable::countProvinceRankRows(0, midnight(0));
    EXPECT_EQ(rows, 2);

    // A second page reads the stored province rows. It sends no new request and stores no
    // duplicate rows.
    RankViewController again;
    again.loadViewIfNeeded();
    EXPECT_EQ(again.provinceRankView()->provinceshowlist().size(), 2);
    EXPECT_EQ(again.provinceRankTip()->text(), "祝贺广东获得冠军，今天北京朋友请加油!");
    TestEnvironment::processEvents();
    EXPECT_EQ(sent("rank.do", "allprovincedayrank"), 1);
    EXPECT_EQ(RankTable::countProvinceRankRows(0, midnight(0)), rows);

    // The detail button pushes the full today list onto the same navigation stack.
    QTest::mouseClick(page->detailButton(), Qt::LeftButton);
    auto *stack = static_cast<NavigationController *>(window->rootViewController());
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return qobject_cast<PaceletRankViewController *>(stack->topViewController()) != nullptr; }));
    EXPECT_EQ(stack->topViewController()->title(), "今日排名");
}

TEST_F(RankViewControllerPage, TheSimulatedPopulationRanksTheDemoUser)
{
    // The simulated host is seeded with 12 users, so the real endpoints answer instead of
    // preloaded replies.
    SimRankEndpoints::seedPopulation(host, 12, kNow);
    host.clearPreloads();
    show(page);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page->todayTips()->text().isEmpty(); }));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !page->provinceRankTip()->text().isEmpty(); }));
    // The week rows arrive from the host, giving six stored days.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return RankTable::weekRows().size() == 6; }));
    EXPECT_EQ(page->userDayRankView()->rankList()[1].total, 12);
    EXPECT_EQ(TodayRankSnapshot::read().ranktotal, 12);
}
