#include "tests/activity/pages/HomePageFixture.h"
#include "tests/watchlink/BandFixture.h"

#include "activity/HomeRowTexts.h"
#include "activity/StepExchange.h"
#include "activity/pages/WBHomeWithSleepCell.h"
#include "sim/band/BandActivityGenerator.h"
#include "sim/servicehost/SimStepEndpoints.h"
#include "watchlink/StepType.h"

#include <QSignalSpy>

namespace {

// The Home page at 21:00 against the simulated band holding the generator's
// days (its own records, as scripts/run's band) and the simulated host: what
// the user of the demo band sees after the first sync.
class HomeBandDay : public HomePageFixture
{
protected:
    HomeBandDay()
        : HomePageFixture(QDateTime(QDate(2024, 3, 10), QTime(21, 0), QTimeZone("Asia/Shanghai")))
    {
    }

    void SetUp() override
    {
        HomePageFixture::SetUp();
        defaults().setInteger(10001, PreferenceKeys::UserId);
        bind("VT9");
        band.powerUp();
    }

    void showAndAwaitExchange()
    {
        QSignalSpy handled(page->stepExchange(), &StepExchange::downloadHandled);
        show();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return handled.count() == 1; }, 10000));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->stepExchange()->pendingRequests() == 0; }));
    }

    // The generated records of the day `daysBack` days before today.
    QList<BandRecord> generatedDay(int daysBack) const
    {
        return BandActivityGenerator::day(QDateTime(time.now().date().addDays(-daysBack), QTime(0, 0), time.now().timeZone()));
    }

    // The night from the evening `daysBack` + 1 days back to the morning
    // `daysBack` days back, as the generator made it: from the first rest after
    // 22:00 to the first time up.
    std::pair<qint64, qint64> generatedNight(int daysBack) const
    {
        const qint64 evening = at(daysBack + 1, QTime(22, 0)) / 1000;
        qint64 start = 0;
        for (const BandRecord &r : generatedDay(daysBack + 1)) {
            if (r.type == StepTypeRest && r.startTime >= evening && start == 0)
                start = r.startTime;
        }
        qint64 end = 0;
        for (const BandRecord &r : generatedDay(daysBack)) {
            if (r.type != StepTypeRest && end == 0)
                end = r.startTime;
        }
        return {start * 1000, end * 1000};
    }

    // The shown day's sleep must be a whole night with most of it deep, and
    // its head row must say so.
    void expectNight(int daysBack)
    {
        const SleepData &sleep = page->sleepData();
        const auto [start, end] = generatedNight(daysBack);
        EXPECT_EQ(sleep.startTime, start);
        EXPECT_EQ(sleep.endTime, end);
        EXPECT_GT(sleep.sleepMinutes, 7 * 60);
        EXPECT_GT(sleep.deepMinutes, sleep.sleepMinutes / 2);
        EXPECT_LT(sleep.deepMinutes, sleep.sleepMinutes);
        auto *head = qobject_cast<WBHomeWithSleepCell *>(header(daysBack));
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->sleepLabel()->text(), HomeRowTexts::sleepHoursText(sleep));
        EXPECT_EQ(head->deepSleepLabel()->text(), HomeRowTexts::deepSleepText(sleep));
        EXPECT_FALSE(head->deepSleepLabel()->text().isEmpty());
    }

    // The shown day's segments: kinds and steps in time order.
    QList<std::pair<QString, qint64>> shownSegments() const
    {
        QList<std::pair<QString, qint64>> out;
        for (const StepSegment &segment : page->stepDataDic().stepDetailArr)
            out.append({segment.stepType, segment.steps});
        return out;
    }

    // The walks and runs of a generated day, each one segment.
    QList<std::pair<QString, qint64>> generatedMoves(int daysBack) const
    {
        QList<std::pair<QString, qint64>> out;
        const qint64 now = time.now().toSecsSinceEpoch();
        for (const BandRecord &r : generatedDay(daysBack)) {
            if ((r.type == StepTypeWalk || r.type == StepTypeRun) && r.endTime <= now)
                out.append({r.type == StepTypeRun ? StepSegment::kRunLabel : StepSegment::kWalkLabel, qint64(r.steps)});
        }
        return out;
    }

    BandFixture band;
};

TEST_F(HomeBandDay, TheBandsDayShowsItsWalksItsRunAndLastNightsDeepSleep)
{
    showAndAwaitExchange();
    const QList<std::pair<QString, qint64>> moves = generatedMoves(0);
    const QList<std::pair<QString, qint64>> kinds{
        {StepSegment::kWalkLabel, 0}, {StepSegment::kWalkLabel, 0}, {StepSegment::kRunLabel, 0}, {StepSegment::kWalkLabel, 0}};
    ASSERT_EQ(moves.size(), kinds.size()) << "walks at 7:10 and noon, the run at 18:00, the walk at 20:00";
    for (qsizetype i = 0; i < moves.size(); ++i)
        EXPECT_EQ(moves.at(i).first, kinds.at(i).first) << i;
    EXPECT_EQ(shownSegments(), moves);
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("暂无运动记录")));
    expectNight(0);

    // The day before, held by the band as well, after a page change.
    swipe(1);
    EXPECT_EQ(shownSegments(), generatedMoves(1));
    expectNight(1);
}

TEST_F(HomeBandDay, TheHostsHistoryDaysShowSegmentsAndSleepToo)
{
    SimStepEndpoints::seedDemo(host, time.now());
    showAndAwaitExchange();
    const int daysBack = SimStepEndpoints::kDemoBandDays + 2; // two days into the history
    swipe(daysBack);
    EXPECT_EQ(shownSegments(), generatedMoves(daysBack));
    expectNight(daysBack);
}

} // namespace
