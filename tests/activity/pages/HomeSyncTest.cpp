#include "tests/activity/pages/HomePageFixture.h"
#include "tests/watchlink/BandFixture.h"
#include "tests/support/ToastsOnScreen.h"

#include "activity/StepExchange.h"
#include "sim/servicehost/SimStepEndpoints.h"
#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "ranking/RankTable.h"
#include "ranking/TodayRankSnapshot.h"
#include "ranking/pages/RankView.h"
#include "ranking/pages/RankViewController.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/StepSyncExchange.h"
#include "watchlink/StepType.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The Home page against the simulated band in this process and the
// simulated host, the band bound and described as the current device.
class HomeSync : public HomePageFixture
{
protected:
    explicit HomeSync(SimBand::Config config = SimBand::Config())
        : band(config)
    {
    }

    void SetUp() override
    {
        HomePageFixture::SetUp();
        defaults().setInteger(10001, PreferenceKeys::UserId);
        bind("VT9");
        band.band->setRecords(hourOfRecords());
        band.powerUp();
    }

    // Sixty minute records ending at 11:00 today: 30 of walking, 30 of running.
    QList<BandRecord> hourOfRecords() const
    {
        const qint64 end = at(0, QTime(11, 0)) / 1000;
        QList<BandRecord> records;
        for (int m = 59; m >= 0; --m)
            records.append(BandRecord{end - m * 60, 80 + m, m < 30 ? 1 : 11});
        return records;
    }

    QList<SimRequest> downloads() const { return host.requestsTo("app.do", "downloadstep"); }

    // Shows the page (which starts a sync at once) and waits for the exchange
    // with the host that follows it.
    void showAndAwaitExchange()
    {
        QSignalSpy handled(page->stepExchange(), &StepExchange::downloadHandled);
        show();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return handled.count() == 1; }, 10000));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->stepExchange()->pendingRequests() == 0; }));
    }

    // The sync starts the band has read so far.
    int syncStarts() const
    {
        int starts = 0;
        for (const QString &frame : band.band->received()) {
            const bool dataResponse = frame.mid(8, 4) == QLatin1String("4e22");
            if (dataResponse && frame.mid(16, 4) == QLatin1String("0003"))
                ++starts;
        }
        return starts;
    }

    QString toast(int records) const
    {
        return QStringLiteral("本次同步 %1 条记录").arg(records);
    }

    // The toast of a sync that did not finish.
    QString unfinished(int records) const
    {
        return QStringLiteral("同步未完成 本次同步 %1 条记录").arg(records);
    }

    // The band holds the hours from 9:00 two days back to 11:00 today, walked
    // from 9:00 to 10:00 of each day (6000, 6024 and 6048 steps).
    void walkTwoEarlierDays()
    {
        QList<BandRecord> records;
        const qint64 start = at(2, QTime(9, 0)) / 1000;
        for (qint64 hour = 0; at(0, QTime(11, 0)) / 1000 > start + hour * 3600; ++hour) {
            const qint64 end = start + (hour + 1) * 3600;
            const bool walked = (end - start) % 86400 == 3600;
            records.append(BandRecord{end, walked ? 6000 + int(hour) : 0, walked ? 1 : 2});
        }
        records.first().startTime = start;
        band.band->setRecords(records);
    }

    // The steps the host holds of the band's records starting in [from, to).
    qint64 hostSteps(qint64 from, qint64 to)
    {
        qint64 steps = 0;
        for (const SimSteps::Record &r : host.state().steps.records(kMac)) {
            if (r.startTime >= from && r.startTime < to)
                steps += r.steps;
        }
        return steps;
    }

    // The host ranks each day of the week by the steps it holds when asked:
    // 1 of 2 with steps, unranked without.
    void rankDaysFromHost()
    {
        host.addHandler("rank.do", "getuserdayrank", [this](const SimRequest &) {
            QJsonArray days;
            for (int back = 1; back <= 7; ++back) {
                const qint64 steps = hostSteps(at(back, QTime(0, 0)), at(back - 1, QTime(0, 0)));
                days.append(QJsonObject{{"UserId", 10001}, {"Rank", steps > 0 ? 1 : 0}, {"Steps", steps},
                                        {"Total", steps > 0 ? 2 : 0}, {"RankTime", at(back, QTime(0, 0))}});
            }
            return SimReply::json(QJsonObject{{"RetCode", 0}, {"data", days}});
        });
    }

    BandFixture band;
};

TEST_F(HomeSync, PullDownStoresShowsAndUploadsTheBandsRecordsAndASecondSyncSendsNothingAgain)
{
    showAndAwaitExchange();
    EXPECT_EQ(band.posted.value(SyncSignals::Done), 1);
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    EXPECT_TRUE(shownTexts().contains(toast(60)));
    EXPECT_FALSE(page->syncTimer()->isActive());

    const QList<Watch_Data> stored = WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition());
    ASSERT_EQ(stored.size(), 60);
    const QList<SimSteps::Record> held = host.state().steps.records(kMac);
    ASSERT_EQ(held.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(stored.at(i).server_id, held.at(i).serverId);
    qint64 steps = 0;
    for (const BandRecord &r : hourOfRecords())
        steps += r.steps;
    EXPECT_EQ(shownSteps(0), QString::number(steps));
    // Each refresh travels on its own connection and may land after the step exchange.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "appgetuserinfo").size() >= 2; }));
    EXPECT_EQ(host.requestsTo("register.do", "appgetuserinfo").size(), 2) << "the hourly refresh and the pull-down";

    host.clearRequests();
    QSignalSpy handled(page->stepExchange(), &StepExchange::downloadHandled);
    page->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return handled.count() == 1; }, 10000));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->stepExchange()->pendingRequests() == 0; }));
    EXPECT_TRUE(host.requestsTo("appsubmit.do", "submitstep").isEmpty());
    EXPECT_EQ(downloads().size(), 1);
    EXPECT_EQ(host.state().steps.recordCount(), 60);
    EXPECT_EQ(WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition()).size(), 60)
        << "what came back down was held already";
}

TEST_F(HomeSync, TheDemoBandsHistoryComesDownAfterTheFirstSyncAndPagesBack)
{
    SimStepEndpoints::seedDemo(host, time.now());
    const int history = host.state().steps.recordCount();
    ASSERT_GT(history, 0);
    showAndAwaitExchange();

    EXPECT_EQ(WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition()).size(), history + 60);
    const int oldestBack = SimStepEndpoints::kDemoBandDays - 1 + SimStepEndpoints::kDemoHistoryDays;
    EXPECT_EQ(page->totalPage(), oldestBack + 1);
    EXPECT_EQ(host.state().steps.recordCount(), history + 60) << "the band's hour went up, the history not again";

    // The walking and running of the last day of history, as the host holds it.
    const int daysBack = SimStepEndpoints::kDemoBandDays;
    const qint64 dayStart = at(daysBack, QTime(0, 0));
    const qint64 dayEnd = at(daysBack - 1, QTime(0, 0));
    qint64 steps = 0;
    for (const SimSteps::Record &record : host.state().steps.records(kMac)) {
        const bool moving = record.stepType == StepTypeWalk || record.stepType == StepTypeWalkAlt
                            || record.stepType == StepTypeRun;
        if (moving && record.startTime >= dayStart && record.startTime < dayEnd)
            steps += record.steps;
    }
    ASSERT_GT(steps, 0);
    swipe(daysBack);
    EXPECT_EQ(title(), QStringLiteral("3月7日"));
    EXPECT_EQ(shownSteps(daysBack), QString::number(steps));
}

TEST_F(HomeSync, ProgressShowsInTheHeader)
{
    band.band->config().silent = true;
    show();
    emit BleCentral::sharedInstanse().bleCommunicator()->stepSync().progress(37);
    EXPECT_EQ(page->refreshHeader()->stateText(), QStringLiteral("同步了37%"));
}

TEST_F(HomeSync, DuringACardOperationTheButtonAndThePullDownSayTheBandIsBusy)
{
    QObject cardPage;
    ASSERT_EQ(band.central().takeLink(ConnectReasonTransitCard, &cardPage), BleCentral::Claim::Taken);
    band.central().setCardTaskRunning(true);
    const struct
    {
        const char *name;
        std::function<void()> ask;
    } cases[] = {
        {"the page shows", [&] { show(); }},
        {"the sync button", [&] { window->findChild<QAbstractButton *>("naviGationsync")->click(); }},
        {"a pull-down", [&] { page->refreshHeader()->beginRefreshing(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ToastsOnScreen::clear(window);
        c.ask();
        TestEnvironment::processEvents();
        EXPECT_EQ(ToastsOnScreen::texts(window), QStringList{BleCentral::kBusyText});
        EXPECT_FALSE(page->refreshHeader()->isRefreshing());
        EXPECT_EQ(band.central().connectReason(), ConnectReasonTransitCard);
        EXPECT_EQ(band.central().busyTask(), BleCentral::Task::Card) << "the link is not marked syncing";
        EXPECT_FALSE(page->syncTimer()->isActive());
    }

    // The card operation over, the button syncs.
    band.central().setCardTaskRunning(false);
    window->findChild<QAbstractButton *>("naviGationsync")->click();
    EXPECT_TRUE(page->refreshHeader()->isRefreshing());
    EXPECT_EQ(band.central().connectReason(), ConnectReasonSync);
    ASSERT_TRUE(band.waitFor(SyncSignals::Done, 1, 10000));
}

// A link left open by a page that went (as an immediate bind or an install
// leaves one): the button and the refresh it starts send one sync start
// between them, and the toast counts the records this sync stored.
TEST_F(HomeSync, TheButtonOnAHeldLinkStartsOneSyncAndCountsWhatItStored)
{
    const QList<BandRecord> hour = hourOfRecords();
    band.band->setRecords(hour.mid(0, 20));
    showAndAwaitExchange();
    ASSERT_TRUE(shownTexts().contains(toast(20)));
    band.band->setRecords(hour);

    {
        QObject alarmPage;
        const int powered = band.posted.value(NotificationNames::BlePoweredOn);
        ASSERT_EQ(band.central().takeLink(ConnectReasonReadAlarms, &alarmPage), BleCentral::Claim::Taken);
        ASSERT_TRUE(band.waitFor(NotificationNames::BlePoweredOn, powered + 1));
        band.central().startScan();
        ASSERT_TRUE(band.waitFor(NotificationNames::AlarmReadOk));
    }
    ASSERT_TRUE(band.band->isConnected()) << "the link stays held";
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->stepExchange()->pendingRequests() == 0; }));
    const int startsBefore = syncStarts();

    QSignalSpy handled(page->stepExchange(), &StepExchange::downloadHandled);
    QTest::mouseClick(window->findChild<QAbstractButton *>("naviGationsync"), Qt::LeftButton);
    ASSERT_TRUE(band.waitFor(SyncSignals::Done, 2, 10000));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return handled.count() == 1; }, 10000));
    EXPECT_EQ(syncStarts(), startsBefore + 1);
    EXPECT_EQ(band.band->packetsSent(), 1 + 1) << "one packet for the first sync, one of 40 for this";
    EXPECT_TRUE(shownTexts().contains(toast(40))) << shownTexts().join('|').toStdString();
    EXPECT_EQ(WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition()).size(), 60);
}

TEST_F(HomeSync, ABandMadeCurrentInTheDeviceListIsSyncedByTheHomeSession)
{
    showAndAwaitExchange();
    const int synced = band.posted.value(SyncSignals::Done);
    NotificationCenter::defaultCenter().post(NotificationNames::CurrentDeviceChanged);
    EXPECT_EQ(band.central().connectReasonOwner(), page->syncSession());
    EXPECT_TRUE(page->syncTimer()->isActive()) << "with its wait";
    ASSERT_TRUE(band.waitFor(SyncSignals::Done, synced + 1, 10000));
}

// A first login: the band holds two earlier days the host has never seen.
// The host ranks each day by the steps it holds when asked, so the week is
// worth asking for only once the sync's upload is in.
TEST_F(HomeSync, AFirstSyncAsksForTheWeeksRanksOnlyOnceItsRecordsAreUp)
{
    walkTwoEarlierDays();
    rankDaysFromHost();
    showAndAwaitExchange();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("rank.do", "getuserdayrank").size() == 1; }));
    const QList<SimRequest> asked = host.requests();
    qsizetype lastUpload = -1;
    qsizetype rankAsked = -1;
    for (qsizetype i = 0; i < asked.size(); ++i) {
        if (asked[i].queryValue("method") == "submitstep")
            lastUpload = i;
        if (asked[i].queryValue("method") == "getuserdayrank")
            rankAsked = i;
    }
    ASSERT_GE(lastUpload, 0);
    EXPECT_GT(rankAsked, lastUpload) << "asked after the records went up";
    // (6000 + 6024) / 6: the two walked days as the host holds them.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return header(0)->averageStepLabel()->text() == "2004"; }))
        << header(0)->averageStepLabel()->text().toStdString();
}

// A first login with the Ranking tab opened while the sync's records are
// still going up: the host ranks the walked days at 0 and today's place
// last. Once the upload is in, both tabs show the ranks of the days walked,
// without a restart.
TEST_F(HomeSync, TheRankingTabOpenedDuringTheFirstUploadEndsWithTheRanksOfTheDaysWalked)
{
    walkTwoEarlierDays();
    rankDaysFromHost();
    // Today the host ranks the own user and one other who walked 100 steps.
    host.addHandler("register.do", "apprank", [&](const SimRequest &) {
        const qint64 own = hostSteps(at(0, QTime(0, 0)), at(-1, QTime(0, 0)));
        QJsonObject self{{"UserId", 10001}, {"TodaySteps", own}};
        QJsonObject other{{"UserId", 20001}, {"TodaySteps", 100}};
        return SimReply::json(QJsonObject{{"RetCode", 0}, {"data", own > 100 ? QJsonArray{self, other}
                                                                                  : QJsonArray{other, self}}});
    });
    // The sync's upload waits until the tab has asked.
    const ServiceHostSim::Handler submit = host.handler("appsubmit.do", "submitstep");
    QList<QPair<SimRequest, SimReply::Responder>> held;
    host.addHandler("appsubmit.do", "submitstep", [&](const SimRequest &request) {
        return SimReply::later([&, request](SimReply::Responder r) { held.append({request, std::move(r)}); });
    });
    show();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !held.isEmpty(); }, 10000));

    auto *tab = new RankViewController;
    AppWindow tabWindow;
    tabWindow.setRootViewController(new NavigationController(tab));
    ASSERT_TRUE(showUntilAppeared(&tabWindow));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        return TodayRankSnapshot::read().ranktotal == 2 && RankTable::weekRows().size() >= 2;
    }));
    EXPECT_EQ(tab->juli()->text(), "距离冠军还有100步");
    EXPECT_EQ(tab->tensDigitImage(), "num_0.png");

    time.advance(1000);
    for (auto &[request, respond] : held)
        ASSERT_TRUE(respond(submit(request)));
    held.clear();

    // (6000 + 6024) / 6: the two walked days as the host holds them.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return header(0)->averageStepLabel()->text() == "2004"; }))
        << header(0)->averageStepLabel()->text().toStdString();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return tab->tensDigitImage() == "num_5.png"; }))
        << "today's place asked again: 1 of 2 beats 50 %";
    EXPECT_EQ(tab->onesDigitImage(), "num_0.png");
    EXPECT_EQ(tab->juli()->text(), "距离冠军还有0步");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        const QList<DayText> days = tab->userDayRankView()->dayStrList();
        return days.size() == 7 && days[1].percent == "50%" && days[2].percent == "50%";
    })) << "the week chart redraws the days ranked again";
    EXPECT_EQ(tab->userDayRankView()->dayStrList()[0].percent, "50%");
}

// A day whose records go up in two batches, the Ranking tab opened while
// the host holds the second: the host ranks the day by the half it has.
// Once the upload is in, the host's later rank of the day replaces the
// partial one on both tabs, without a restart.
TEST_F(HomeSync, ADayRankedBetweenTwoUploadBatchesTakesTheHostsLaterRank)
{
    // 150 hourly records up to 11:00 today, two batches; two days back is
    // walked at 2:00 (3000 steps) and 19:00 (7000), one hour in each batch.
    const qint64 end = at(0, QTime(11, 0)) / 1000;
    const qint64 walkedDay = at(2, QTime(0, 0));
    QList<BandRecord> records;
    for (qint64 hour = 149; hour >= 0; --hour) {
        const qint64 recordEnd = end - hour * 3600;
        const qint64 start = (recordEnd - 3600) * 1000;
        const qint64 steps = start == walkedDay + 2 * 3600000 ? 3000 : start == walkedDay + 19 * 3600000 ? 7000 : 0;
        records.append(BandRecord{recordEnd, int(steps), steps > 0 ? 1 : 2});
    }
    records.first().startTime = end - 150 * 3600;
    band.band->setRecords(records);
    ASSERT_GT(records.size(), StepExchange::kBatchSize);
    // The host ranks a day 1 of 2 once it holds the whole walk, else 2 of 2.
    host.addHandler("rank.do", "getuserdayrank", [this](const SimRequest &) {
        QJsonArray days;
        for (int back = 1; back <= 7; ++back) {
            const qint64 steps = hostSteps(at(back, QTime(0, 0)), at(back - 1, QTime(0, 0)));
            days.append(QJsonObject{{"UserId", 10001}, {"Rank", steps >= 10000 ? 1 : 2}, {"Steps", steps},
                                    {"Total", 2}, {"RankTime", at(back, QTime(0, 0))}});
        }
        return SimReply::json(QJsonObject{{"RetCode", 0}, {"data", days}});
    });
    // The first batch is taken at once, the second held until the tab has asked.
    const ServiceHostSim::Handler submit = host.handler("appsubmit.do", "submitstep");
    QList<QPair<SimRequest, SimReply::Responder>> held;
    int batches = 0;
    host.addHandler("appsubmit.do", "submitstep", [&](const SimRequest &request) {
        if (++batches == 1)
            return submit(request);
        return SimReply::later([&, request](SimReply::Responder r) { held.append({request, std::move(r)}); });
    });
    show();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return held.size() == 1; }, 10000));
    const qint64 partial = hostSteps(walkedDay, at(1, QTime(0, 0)));
    ASSERT_TRUE(partial == 3000 || partial == 7000) << partial;

    auto *tab = new RankViewController;
    AppWindow tabWindow;
    tabWindow.setRootViewController(new NavigationController(tab));
    ASSERT_TRUE(showUntilAppeared(&tabWindow));
    const auto walkedRankSteps = [&] {
        for (const Day_Rank &row : RankTable::weekRows()) {
            if (row.rank_time == walkedDay)
                return row.steps;
        }
        return qint64(-1);
    };
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return walkedRankSteps() == partial; }));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        const QList<DayText> days = tab->userDayRankView()->dayStrList();
        return days.size() == 7 && days[2].percent == "0%";
    })) << "2 of 2 beats nobody";

    time.advance(1000);
    for (auto &[request, respond] : held)
        ASSERT_TRUE(respond(submit(request)));
    held.clear();

    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return walkedRankSteps() == 10000; }))
        << "the host's later rank of the day replaced the partial one: " << walkedRankSteps();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] {
        const QList<DayText> days = tab->userDayRankView()->dayStrList();
        return days.size() == 7 && days[2].percent == "50%";
    })) << "the week chart redraws the day";
    // 10000 / 6: the walked day as the host holds it now.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return header(0)->averageStepLabel()->text() == "1666"; }))
        << header(0)->averageStepLabel()->text().toStdString();
}

class HomeSyncSilent : public HomeSync
{
protected:
    HomeSyncSilent()
        : HomeSync(silentBand())
    {
    }

    static SimBand::Config silentBand()
    {
        SimBand::Config config;
        config.silent = true;
        return config;
    }
};

TEST_F(HomeSyncSilent, DataAt14Point9SecondsCancelsTheTimeOut)
{
    show();
    ASSERT_TRUE(page->refreshHeader()->isRefreshing());
    time.advance(14900);
    emit BleCentral::sharedInstanse().bleCommunicator()->stepSync().heard();
    time.advance(200);
    EXPECT_TRUE(page->refreshHeader()->isRefreshing());
    EXPECT_EQ(page->stepExchange()->pendingRequests(), 0);
    // Data that then stops for as long ends the attempt all the same.
    time.advance(HomePageViewController::kSyncTimeoutMs);
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return downloads().size() == 1; }));
}

TEST_F(HomeSyncSilent, ASilentBandEndsAt15SecondsAndStillDownloads)
{
    defaults().setInteger(777, PreferenceKeys::SyncTime);
    show();
    time.advance(HomePageViewController::kSyncTimeoutMs - 1);
    EXPECT_TRUE(page->refreshHeader()->isRefreshing());
    time.advance(1);
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    EXPECT_TRUE(band.central().syncFinished());
    EXPECT_TRUE(shownTexts().contains(unfinished(0)));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return downloads().size() == 1; }));
    EXPECT_EQ(downloads().first().rawQuery,
              "method=downloadstep&devicemac=F4A1B2C3D4E5&startSearchTime=777&endSearchTime=0&downloadlimit=3000");
}

TEST_F(HomeSyncSilent, TheButtonDuringASyncArmsNoSecondTimer)
{
    show();
    time.advance(5000);
    window->findChild<QAbstractButton *>("naviGationsync")->click();
    EXPECT_EQ(page->syncTimer()->remainingTime(), HomePageViewController::kSyncTimeoutMs - 5000);
    EXPECT_EQ(band.central().connectReason(), ConnectReasonSync);
    time.advance(HomePageViewController::kSyncTimeoutMs - 5000);
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return downloads().size() == 1; }));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->stepExchange()->pendingRequests() == 0; }));
    time.advance(HomePageViewController::kSyncTimeoutMs);
    EXPECT_EQ(page->stepExchange()->pendingRequests(), 0) << "one time-out, one download";
}

TEST_F(HomeSyncSilent, TheButtonWithoutACurrentDeviceMarksTheLinkSyncingOnlyUntilItsWaitEnds)
{
    // Bound (last_watch) but not described: the button starts the link, the
    // pull-down it runs refuses for want of a device.
    defaults().removeObjectForKey(PreferenceKeys::CurrentDeviceInfo);
    show();
    QTest::mouseClick(window->findChild<QAbstractButton *>("naviGationsync"), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_EQ(band.central().connectReason(), ConnectReasonSync);
    ASSERT_FALSE(band.central().syncFinished());
    EXPECT_TRUE(page->syncTimer()->isActive()) << "the link is marked syncing with the wait that ends it";
    time.advance(HomePageViewController::kSyncTimeoutMs);
    EXPECT_TRUE(band.central().syncFinished()) << "other pages no longer find the band busy";
    EXPECT_EQ(band.central().busyTask(), BleCentral::Task::None);
}

// A band that keeps sending holds the sync only with frames of the sync, and
// only up to the sync's overall bound; then the link is free again.
TEST_F(HomeSyncSilent, OnlyTheSyncsOwnFramesKeepItAliveAndOnlyUpToItsBound)
{
    const struct
    {
        const char *name;
        std::function<void()> sends;
        int endsAfterMs;
    } cases[] = {
        {"a stray byte every 5 s",
         [] {
             BleCentral &central = BleCentral::sharedInstanse();
             central.bleCommunicator()->receivedDataHandler(QByteArray(1, '\x01'));
             NotificationCenter::defaultCenter().post(NotificationNames::BleTransmitting);
         },
         HomePageViewController::kSyncTimeoutMs},
        {"a frame of the sync every 5 s",
         [] { emit BleCentral::sharedInstanse().bleCommunicator()->stepSync().heard(); }, SyncSession::kSyncLimitMs},
    };
    show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!page->refreshHeader()->isRefreshing())
            page->refreshHeader()->beginRefreshing();
        TestEnvironment::processEvents();
        ASSERT_FALSE(band.central().syncFinished());
        constexpr int kEveryMs = 5000;
        int elapsed = 0;
        while (elapsed + kEveryMs < c.endsAfterMs) {
            time.advance(kEveryMs);
            elapsed += kEveryMs;
            c.sends();
            ASSERT_FALSE(band.central().syncFinished()) << "after " << elapsed << " ms";
        }
        time.advance(c.endsAfterMs - elapsed);
        EXPECT_TRUE(band.central().syncFinished());
        EXPECT_FALSE(page->refreshHeader()->isRefreshing());
        TestEnvironment::processEvents();
    }
}

TEST_F(HomeSyncSilent, ATimeOutUnderAnotherReasonDownloadsNothing)
{
    show();
    // Another claim can take the link only once the sync's task is over.
    band.central().setSyncFinished(true);
    ASSERT_EQ(band.central().takeLink(ConnectReasonReadAlarms, nullptr, BleCentral::Task::None, BleCentral::Start::Owner),
              BleCentral::Claim::Taken);
    time.advance(HomePageViewController::kSyncTimeoutMs);
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    EXPECT_TRUE(shownTexts().contains(unfinished(0))) << "the refresh ends with a message all the same";
    EXPECT_EQ(page->stepExchange()->pendingRequests(), 0);
    TestEnvironment::processEvents();
    EXPECT_TRUE(downloads().isEmpty());
}

// The band stops mid-sync: its second packet comes cut short and nothing
// follows, the link stays up.
class HomeSyncStalled : public HomeSync
{
protected:
    HomeSyncStalled()
        : HomeSync(stallingBand())
    {
    }

    static SimBand::Config stallingBand()
    {
        SimBand::Config config;
        config.cutPacket = 2;
        return config;
    }
};

TEST_F(HomeSyncStalled, ASyncTheBandNeverFinishedSaysSoWithWhatWasStoredAndStillExchangesWithTheHost)
{
    show();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.band->acknowledgedRecords() == 40; }));
    time.advance(StepSyncExchange::DefaultSilenceTimeoutMs);
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    EXPECT_TRUE(shownTexts().contains(unfinished(40))) << shownTexts().join('|').toStdString();
    EXPECT_FALSE(shownTexts().contains(toast(40))) << "not reported as a finished sync";
    EXPECT_EQ(band.posted.value(SyncSignals::Done), 0);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return downloads().size() == 1; }));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.state().steps.recordCount() == 40; }))
        << "what was stored still goes up";
    EXPECT_EQ(WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition()).size(), 40);
}

class HomeSyncDropped : public HomeSync
{
protected:
    HomeSyncDropped()
        : HomeSync(droppingBand())
    {
    }

    static SimBand::Config droppingBand()
    {
        SimBand::Config config;
        config.dropAfterPackets = 1;
        return config;
    }
};

TEST_F(HomeSyncDropped, ALinkDroppedMidSyncEndsTheAttemptWithWhatCame)
{
    show();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return band.posted.value("card_disconnect") == 1; }));
    EXPECT_TRUE(page->refreshHeader()->isRefreshing());
    time.advance(HomePageViewController::kSyncTimeoutMs);
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    EXPECT_TRUE(shownTexts().contains(unfinished(40)));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.state().steps.recordCount() == 40; }));

    // The band is back in reach: the next pull-down reaches it and brings the rest.
    band.band->config().dropAfterPackets = -1;
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->stepExchange()->pendingRequests() == 0; }));
    page->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(band.waitFor(SyncSignals::Done, 1, 10000)) << "the sync after the lost link reached the band";
    EXPECT_EQ(band.band->acknowledgedRecords(), 60);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return shownTexts().contains(toast(20)); }));
}

} // namespace
