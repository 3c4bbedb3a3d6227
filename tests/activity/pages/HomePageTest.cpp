/*
 * Drives the Home page through its fixture: each test stores step records or day ranks, shows the
 * page, pages back by swipes or finger drags, and then checks titles, header figures, row cells
 * and requests sent to the simulated host. The day cases share one parameterised test that always
 * runs arrange, show, swipe and check in that order, so stored data is in place before the page
 * first loads. The other tests cover the week average and when it is fetched, the first-frame gate
 * at launch, a clock change, rebuilding at a new day, body value edits, notification observers,
 * the first appearance and the sync button without a wearable.
 */
#include "tests/activity/pages/HomePageFixture.h"

#include "activity/HomeDayFigures.h"
#include "activity/pages/NewHomePageDataCell.h"
#include "activity/pages/NoneDataCell.h"
#include "activity/pages/WBHomePageHeadCell.h"
#include "activity/pages/WBHomeWithSleepCell.h"
#include "app/NotificationNames.h"
#include "platform/core/FirstFrameGate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/services/CrashReporter.h"
#include "platform/ui/URLImageView.h"
#include "ranking/RankTable.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/OutsideServiceFakes.h"

#include <QJsonArray>
#include <QPushButton>

namespace {

// An empty subclass so that tests and the parameterised suite carry the name HomePage; all set-up
// lives in HomePageFixture.
class HomePage : public HomePageFixture
{
};

// One case of the day pages: what is stored before the page loads, how far
// back the user pages, and what the page must then show.
struct DayCase
{
    // Used by PrintTo and by the instantiation's name generator, so it must be a unique gtest
    // identifier made of letters, digits and underscores.
    const char *name;
    // Runs before show(), so whatever it stores is what the page reads at load.
    std::function<void(HomePage &)> arrange;
    // Days paged back from today after the page shows; 0 stays on today's page.
    int swipesBack;
    std::function<void(HomePage &)> check;

    // Makes gtest print the case name instead of the struct's raw bytes in failure messages.
    friend void PrintTo(const DayCase &c, std::ostream *os) { *os << c.name; }
};

class HomePageDays : public HomePage, public testing::WithParamInterface<DayCase>
{
};

void store(const QList<Watch_Data> &records)
{
    // ASSERT_TRUE in a void helper returns only from store, so the calling lambda carries on after
    // a failed insert, though the test is still marked failed.
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData(records));
}

TEST_P(HomePageDays, ShowTheDaysFigures)
{
    const DayCase &c = GetParam();
    c.arrange(*this);
    show();
    swipe(c.swipesBack);
    c.check(*this);
}

const DayCase kDayCases[] = {
    {"OneDayHidesBothArrows",
     [](HomePage &) {}, 0,
     [](HomePage &t) {
         // With nothing stored there is only today's page, and neither arrow shows; tables are
         // tagged 200 plus days back, so 200 is today's table, which holds the empty-day cell.
         EXPECT_EQ(t.page->totalPage(), 1);
         EXPECT_FALSE(t.header(0)->leftChangeView()->isVisibleTo(t.header(0)));
         EXPECT_FALSE(t.header(0)->rightChangeView()->isVisibleTo(t.header(0)));
         EXPECT_NE(qobject_cast<NoneDataCell *>(t.page->tableWithTag(200)->cellForRow({1, 0})), nullptr);
     }},
    {"FiftyPagesAtMost",
     [](HomePage &t) {
         t.bind();
         // The record 60 days back lies past the 50-page cap, so no table 250 exists; pages run
         // oldest first, so today's page, index 49, starts at 49 screen widths.
         store({t.walk(60, QTime(9, 0), 30, 3000), t.walk(49, QTime(9, 0), 30, 4900)});
     },
     0,
     [](HomePage &t) {
         EXPECT_EQ(t.page->totalPage(), 50);
         EXPECT_EQ(t.page->tableWithTag(250), nullptr);
         EXPECT_EQ(t.shownSteps(49), "4900") << "the oldest page is 49 days back";
         EXPECT_EQ(t.page->bigScrollView()->contentOffset().x(), 49 * Screen::width()) << "today's page first";
         EXPECT_TRUE(t.header(0)->leftChangeView()->isVisibleTo(t.header(0)));
         EXPECT_FALSE(t.header(0)->rightChangeView()->isVisibleTo(t.header(0)));
         // The oldest page has nothing older, so its left arrow is hidden, just as today's page
         // hides its right one.
         EXPECT_FALSE(t.header(49)->leftChangeView()->isVisibleTo(t.header(49)));
     }},
    {"PagingBackShowsMonthAndDayAndNoPhotoButtons",
     [](HomePage &t) {
         t.bind();
         // The two records 3 days back add up to 3000 + 2500 = 5500, while today's 1200 stays on
         // today's page.
         store({t.walk(3, QTime(9, 0), 30, 3000), t.walk(3, QTime(18, 0), 20, 2500), t.walk(0, QTime(8, 0), 10, 1200)});
     },
     3,
     [](HomePage &t) {
         // Three days back reads as 7 March here, and one day back reads as 9 March in a later
         // test, so the fixture's today is 10 March.
         EXPECT_EQ(t.title(), QStringLiteral("3月7日")) << "the title says a past day shows";
         EXPECT_EQ(t.page->currentTableView(), t.page->tableWithTag(203));
         EXPECT_EQ(t.page->stepDataDic().totalSteps(), 5500);
         EXPECT_EQ(t.shownSteps(3), "5500");
         auto *newest = qobject_cast<NewHomePageDataCell *>(t.page->tableWithTag(203)->cellForRow({1, 0}));
         ASSERT_NE(newest, nullptr);
         EXPECT_EQ(newest->labelStart()->text(), "18:00") << "newest segment first";
         // The photo button shows on today's rows only, as the next check confirms.
         EXPECT_FALSE(newest->takePhotoBtn()->isVisibleTo(newest));
         auto *today = qobject_cast<NewHomePageDataCell *>(t.page->tableWithTag(200)->cellForRow({1, 0}));
         ASSERT_NE(today, nullptr);
         EXPECT_TRUE(today->takePhotoBtn()->isVisibleTo(today));
     }},
    {"TheShoeGetsTheStepsOnlyHeader",
     [](HomePage &t) { t.bind("VR0"); }, 0,
     [](HomePage &t) {
         // Binding with this device name gives the steps-only head cell in place of the sleep
         // variant.
         EXPECT_NE(qobject_cast<WBHomePageHeadCell *>(t.header(0)), nullptr);
         EXPECT_EQ(qobject_cast<WBHomeWithSleepCell *>(t.header(0)), nullptr);
     }},
    {"ThreeDaysOf6000AverageTo3000",
     [](HomePage &t) {
         // The page averages stored ranks, not records, so the 800 stored steps leave the average
         // unchanged.
         t.bind();
         store({t.walk(2, QTime(9, 0), 30, 800)});
         QList<UserDayRank> ranks;
         for (int back : {2, 4, 6})
             ranks.append(UserDayRank{10001, 5, 6000, 100, t.at(back, QTime(0, 0)), 0});
         // Viewed from 1 day back, the window is the six days before it, 2 to 7 back; this rank
         // and the one at 8 back fall outside it.
         ranks.append(UserDayRank{10001, 5, 9000, 100, t.at(1, QTime(0, 0)), 0}); // the day itself
         ranks.append(UserDayRank{10001, 5, 9000, 100, t.at(8, QTime(0, 0)), 0}); // a week before
         RankTable::insertUserRankListData(ranks);
     },
     1,
     [](HomePage &t) {
         // The three ranks of 6000 inside the window sum to 18000, divided by six days gives 3000,
         // so days without a rank count as zero.
         EXPECT_EQ(t.page->avgerSteps(), 3000);
         EXPECT_EQ(t.header(1)->averageStepLabel()->text(), "3000");
     }},
    {"ARecordOverMidnightCountsOnceOnItsFirstDay",
     [](HomePage &t) {
         t.bind();
         // The 23:59 record starts one day back and runs past midnight, yet it counts only on its
         // start day: 77 + 300 = 377 then, and 5 today.
         store({t.walk(1, QTime(23, 59), 1, 77), t.walk(1, QTime(0, 0), 1, 300), t.walk(0, QTime(0, 0), 1, 5)});
     },
     1,
     [](HomePage &t) {
         EXPECT_EQ(t.shownSteps(1), "377");
         EXPECT_EQ(t.shownSteps(0), "5") << "the record at midnight belongs to today";
     }},
};

INSTANTIATE_TEST_SUITE_P(HomePage, HomePageDays, testing::ValuesIn(kDayCases),
                         [](const testing::TestParamInfo<DayCase> &info) { return std::string(info.param.name); });

TEST_F(HomePage, WithoutTheWeeksDayRanksTheAverageIsADashUntilHomeHasFetchedThem)
{
    bind();
    store({walk(0, QTime(8, 0), 10, 1200)});
    SimReply::Responder answer;
    // The reply is held until answer is called; the responder is moved out so the test can decide
    // when the host replies.
    host.preload("rank.do", "getuserdayrank", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    show();
    // Checked before the reply arrives, while no rank of the week is stored.
    EXPECT_EQ(header(0)->averageStepLabel()->text(), "-") << "no week stored reads as unknown, not 0";
    // answer becomes true only once the page has sent its request, so this waits for Home's own
    // fetch.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    const QList<SimRequest> asked = host.requestsTo("rank.do", "getuserdayrank");
    ASSERT_EQ(asked.size(), 1) << "Home asks for the week itself, without the Ranking tab";

    QJsonArray days;
    for (int back : {1, 3, 5})
        days.append(QJsonObject{{"UserId", 10001}, {"Rank", 5}, {"Steps", 12000 + back * 1000}, {"Total", 100},
                                {"RankTime", at(back, QTime(0, 0))}});
    ASSERT_TRUE(answer(SimReply::json(QJsonObject{{"RetCode", 0}, {"data", days}})));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return header(0)->averageStepLabel()->text() == "7500"; }))
        << "(13000 + 15000 + 17000) / 6, redrawn when the rows arrive";
    EXPECT_EQ(page->avgerSteps(), 7500);

    // With the week stored a refresh asks no more.
    page->refreshHomePge();
    TestEnvironment::processEvents();
    // Still one request: once the week is stored, a refresh takes it from the store.
    EXPECT_EQ(host.requestsTo("rank.do", "getuserdayrank").size(), 1);
}

// A rank of 0 steps for a day the store holds steps of was asked for too
// early: the page asks again and the later rank takes its place.
TEST_F(HomePage, ADayRankedAtZeroThoughItsStepsAreStoredIsAskedForAgain)
{
    // No bind() here; the stored week and the records alone decide whether the page asks again.
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData({walk(1, QTime(9, 0), 30, 5000)}));
    QList<UserDayRank> week;
    for (int back = 1; back <= 6; ++back)
        week.append(UserDayRank{10001, back == 1 ? 0 : 3, back == 1 ? 0 : 1200, 10, at(back, QTime(0, 0)), 0});
    ASSERT_TRUE(RankTable::insertUserRankListData(week));
    QJsonArray days;
    for (int back = 1; back <= 7; ++back)
        days.append(QJsonObject{{"UserId", 10001}, {"Rank", 2}, {"Steps", back == 1 ? 5000 : 9999}, {"Total", 10},
                                {"RankTime", at(back, QTime(0, 0))}});
    host.preloadJson("rank.do", "getuserdayrank", QJsonObject{{"RetCode", 0}, {"data", days}});
    show();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("rank.do", "getuserdayrank").size() == 1; }));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return header(0)->averageStepLabel()->text() == "9165"; }))
        << "(5000 + 5 × 9999) / 6: the host's answer replaced the ranks of its days";
    const QList<Day_Rank> stored = RankTable::weekRows();
    ASSERT_EQ(stored.size(), 6);
    // After the replacement no stored rank contradicts recorded steps, so nothing is asked again.
    EXPECT_FALSE(RankTable::ranksMissWalkedDays(stored));

    // Settled: a refresh asks no more.
    page->refreshHomePge();
    TestEnvironment::processEvents();
    EXPECT_EQ(host.requestsTo("rank.do", "getuserdayrank").size(), 1);
}

TEST_F(HomePage, PagingBackAndForthRestoresTodayAndTheSameFiguresAsAtLoad)
{
    bind();
    store({walk(1, QTime(9, 0), 30, 3000), walk(0, QTime(8, 0), 10, 1200)});
    show();
    EXPECT_EQ(title(), QStringLiteral("今天"));
    // Taken at load, so after paging away and back it can be compared with the summary of the
    // whole window.
    const DayStepSummary atLoad = page->stepDataDic();
    swipe(1);
    EXPECT_EQ(title(), QStringLiteral("3月9日"));
    swipe(-1);
    EXPECT_EQ(title(), QStringLiteral("今天")) << "the title says today shows again";
    // Paging rebuilds the summary over the same window as loading; a different window would give a
    // different total.
    EXPECT_EQ(page->stepDataDic(), atLoad) << "one window for load and paging";
    EXPECT_EQ(shownSteps(0), "1200");
}

// A launch's first frame shows today's page only: the earlier days' pages
// build no rows before it, and show their days once it is painted.
TEST_F(HomePage, EarlierDaysWaitForTheLaunchsFirstFrameAndThenShowTheirDays)
{
    bind();
    store({walk(2, QTime(9, 0), 30, 2900), walk(1, QTime(9, 0), 30, 3000), walk(0, QTime(8, 0), 10, 1200)});
    // Reopened however the test ends: the gate is the process's.
    struct LaunchUnderWay
    {
        // Closing in a constructor and reopening in the destructor leaves the shared gate open for
        // later tests, even when an assertion ends this test early.
        LaunchUnderWay() { FirstFrameGate::shared().close(); }
        ~LaunchUnderWay() { FirstFrameGate::shared().open(); }
    } launch;
    show();
    EXPECT_EQ(shownSteps(0), "1200");
    for (int back : {1, 2}) {
        EXPECT_EQ(header(back), nullptr) << back << " days back";
        // Before the first frame the earlier pages have no header and their tables are hidden.
        EXPECT_FALSE(page->tableWithTag(HomePageViewController::kFirstTableTag + back)->isVisibleTo(page));
    }
    FirstFrameGate::shared().open();
    // Opening the gate queues the earlier pages' build, so events must run before their steps can
    // be read.
    TestEnvironment::processEvents();
    EXPECT_EQ(shownSteps(1), "3000");
    EXPECT_EQ(shownSteps(2), "2900");
    swipe(2);
    EXPECT_EQ(title(), QStringLiteral("3月8日"));
    EXPECT_EQ(page->stepDataDic().totalSteps(), 2900);
}

// Berlin moved its clocks forward on 31 March 2024: that day has 23 hours.
class HomePageInBerlin : public HomePageFixture
{
protected:
    // At noon on 1 April, one day back is 31 March, which had 23 hours; a page start taken as now
    // minus 24-hour steps would move 30 March 23:30 onto the 31st's page.
    HomePageInBerlin()
        : HomePageFixture(QDateTime(QDate(2024, 4, 1), QTime(12, 0), QTimeZone("Europe/Berlin")))
    {
    }
};

TEST_F(HomePageInBerlin, DayPagesStartAtCalendarMidnightAcrossAClockChange)
{
    bind();
    store({walk(1, QTime(0, 30), 10, 310), walk(2, QTime(23, 30), 10, 290)});
    show();
    swipe(1);
    EXPECT_EQ(title(), QStringLiteral("3月31日"));
    // 310 on the 31st and 290 on the 30th stay apart, so each page starts at calendar midnight.
    EXPECT_EQ(shownSteps(1), "310");
    EXPECT_EQ(shownSteps(2), "290");
}

TEST_F(HomePage, ANewDayOrNewRecordsRebuildThePagesOnTodaysPage)
{
    bind();
    show();
    EXPECT_EQ(page->totalPage(), 1);
    const qint64 firstToday = defaults().integerForKey(PreferenceKeys::TodayTime);
    // The page stores today's midnight when it first loads; a change of day is detected against
    // this value.
    EXPECT_EQ(firstToday, at(0, QTime(0, 0)));

    // Records stored by a download arrive with refreshHomePage.
    WatchDataManager::sharedInstanse().insertCoreDataAfterDownLoad({walk(2, QTime(9, 0), 30, 2000)});
    // A download insert reaches the page through the refresh notice: a record 2 days back adds
    // pages up to 3, and today stays in view at 2 screen widths.
    EXPECT_EQ(page->totalPage(), 3);
    EXPECT_EQ(shownSteps(2), "2000");
    EXPECT_EQ(page->bigScrollView()->contentOffset().x(), 2 * Screen::width());

    // Past midnight the page moves on at its next appearance, not before.
    time.advance(13 * 3600 * 1000LL);
    // The clock is past midnight now, but the page changes only when it next appears.
    EXPECT_EQ(page->totalPage(), 3);
    // Disappearing and then appearing again is what makes the page compare the stored day with the
    // clock.
    page->beginAppearanceTransition(false, false);
    page->endAppearanceTransition();
    page->beginAppearanceTransition(true, false);
    page->endAppearanceTransition();
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::TodayTime), at(0, QTime(0, 0)));
    EXPECT_NE(defaults().integerForKey(PreferenceKeys::TodayTime), firstToday);
    EXPECT_EQ(page->totalPage(), 4);
    EXPECT_EQ(title(), QStringLiteral("今天"));
    // Today moved on by one day, so yesterday's 2 days back is now 3 back, and a fourth page
    // exists.
    EXPECT_EQ(shownSteps(3), "2000");
}

// A height or weight edited on the My tab shows in distance and calories as
// soon as Home is back on screen, without a sync.
TEST_F(HomePage, ABodyValueEditShowsWhenTheHomePageAppearsAgain)
{
    bind();
    defaults().setInteger(170, PreferenceKeys::Height);
    defaults().setInteger(60, PreferenceKeys::Weight);
    store({walk(0, QTime(8, 0), 30, 3000)});
    show();
    const DayStepSummary before = page->stepDataDic();
    // A positive distance shows that height and weight took part in the load-time figures.
    ASSERT_GT(before.distance, 0);

    page->beginAppearanceTransition(false, false);
    page->endAppearanceTransition();
    defaults().setInteger(190, PreferenceKeys::Height);
    defaults().setInteger(80, PreferenceKeys::Weight);
    page->beginAppearanceTransition(true, false);
    // The new height and weight are read when the page appears, so distance and calories change
    // without a sync.
    page->endAppearanceTransition();
    EXPECT_NE(page->stepDataDic().distance, before.distance);
    EXPECT_NE(page->stepDataDic().calory, before.calory);
    // The shown summary equals a fresh one built from today's records with the new values.
    EXPECT_EQ(page->stepDataDic(), HomeDayFigures::steps(HomeDayFigures::day(0)));
}

TEST_F(HomePage, ObservesTheStoresNoticesWhileItLives)
{
    bind();
    show();
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    for (const QString &name : {NotificationNames::RefreshHomePage, NotificationNames::CellImage})
        EXPECT_EQ(centre.observerCount(name), 1) << name.toStdString();
    // A picture's address stored reaches it and changes nothing.
    EXPECT_TRUE(WatchDataManager::sharedInstanse().updateWatchDtaWithStartTime(at(0, QTime(8, 0)), kMac,
                                                                               QStringLiteral("http://x/p.jpg")));
}

TEST_F(HomePage, TheFirstAppearanceNamesTheUserAndSubmitsTheClientIdOnce)
{
    OutsideServiceFakes fakes;
    defaults().setInteger(10001, PreferenceKeys::UserId);
    host.preloadJson("push.do", "submitclientid", {{"RetCode", 0}});
    show();
    // The crash reporter fake records the user id set on first appearance.
    EXPECT_TRUE(fakes.crash->calls.contains("user 10001"));
    // The flag set once the submit reply arrives is what stops a later appearance from submitting
    // again.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return defaults().integerForKey(PreferenceKeys::ClinetSubmited) == 1; }));
    page->beginAppearanceTransition(false, false);
    page->endAppearanceTransition();
    page->beginAppearanceTransition(true, false);
    page->endAppearanceTransition();
    TestEnvironment::processEvents();
    // The second appearance sent no second client id request, because the flag was set.
    EXPECT_EQ(host.requestsTo("push.do", "submitclientid").size(), 1);
    // The refresh travels on its own connection: the client id's reply may come first.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("register.do", "appgetuserinfo").isEmpty(); }));
    EXPECT_EQ(host.requestsTo("register.do", "appgetuserinfo").size(), 1) << "the hourly refresh ran once";
}

TEST_F(HomePage, WithoutAWearableTheSyncButtonOnlyTellsTheUser)
{
    show();
    // Found by its object name, which must match the name the page gives the button.
    auto *button = window->findChild<QAbstractButton *>("naviGationsync");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(shownTexts().contains(HomePageViewController::kNoDeviceText));
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    // With no wearable the click starts neither the pull-to-refresh animation nor the sync timer.
    EXPECT_FALSE(page->syncTimer()->isActive());
}

} // namespace

TEST_F(HomePage, AFingerDragOverADayTablePagesOneDay)
{
    bind();
    store({walk(4, QTime(9, 0), 30, 3000), walk(0, QTime(8, 0), 10, 1200)});
    show();
    // A point halfway across the screen at height 300, inside today's table, so the drag starts
    // over a day's rows.
    const QPoint overToday(Screen::width() / 2, 300);
    const int w = Screen::width();
    // The same drags run for mouse and touch input, each pass ending back on today.
    for (const FingerDrag::Kind kind : {FingerDrag::Mouse, FingerDrag::Touch}) {
        SCOPED_TRACE(kind == FingerDrag::Mouse ? "mouse" : "touch");
        FingerDrag::drag(time, page->bigScrollView(), overToday, 70, 7, 40, kind); // slow and short
        // Twice the settle time lets the paging animation finish before the title is read.
        time.advance(PagingScrollView::kSettleMs * 2);
        EXPECT_EQ(title(), QStringLiteral("今天"));
        // Same 70-point distance as the slow drag, but as a flick it pages one day back, to 9
        // March.
        FingerDrag::drag(time, page->bigScrollView(), overToday, 70, 2, 8, kind); // a flick back
        time.advance(PagingScrollView::kSettleMs * 2);
        EXPECT_EQ(title(), QStringLiteral("3月9日"));
        // Dragging left by 60% of the width passes the half-page mark and returns to today.
        FingerDrag::drag(time, page->bigScrollView(), overToday, -(w * 6 / 10), 12, 40, kind); // past half
        time.advance(PagingScrollView::kSettleMs * 2);
        EXPECT_EQ(title(), QStringLiteral("今天"));
        EXPECT_EQ(shownSteps(0), "1200");
    }
}
