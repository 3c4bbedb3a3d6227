#include "sim/band/BandActivityGenerator.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

enum : int { kWalk = 1, kRest = 2, kRun = 11, kIdle = 12 };

// A day is one record per stretch from midnight to midnight, each starting
// where the one before ended, as a band records them: far fewer records than
// minutes, walks and runs of several minutes, a night of long quiet rests.
TEST(BandActivityGenerator, ADayIsStretchesFromMidnightToMidnightEachStartingWhereTheLastEnded)
{
    for (const QDate date : {QDate(2026, 12, 10), QDate(2024, 3, 10), QDate(2025, 7, 1)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const QDateTime midnight(date, QTime(0, 0), QTimeZone("Asia/Shanghai"));
        const QList<BandRecord> day = BandActivityGenerator::day(midnight);
        ASSERT_FALSE(day.isEmpty());
        EXPECT_LT(day.size(), 100);
        EXPECT_EQ(day.first().startTime, midnight.toSecsSinceEpoch());
        EXPECT_EQ(day.last().endTime, midnight.addDays(1).toSecsSinceEpoch());
        QMap<int, int> longest;
        for (qsizetype i = 0; i < day.size(); ++i) {
            const BandRecord &r = day.at(i);
            if (i > 0) {
                EXPECT_EQ(r.startTime, day.at(i - 1).endTime) << i;
            }
            EXPECT_GT(r.endTime, r.startTime) << i;
            EXPECT_GE(r.steps, 0) << i;
            EXPECT_LE(r.steps, 0x7FFF) << i << ": fits the record's 15 bits";
            if (r.type == kRest) {
                EXPECT_GT(r.steps, 0) << i << ": a rest without a step reads as restless";
            }
            longest[r.type] = std::max(longest[r.type], int(r.endTime - r.startTime) / 60);
        }
        EXPECT_EQ(longest.keys(), (QList<int>{kWalk, kRest, kRun, kIdle}));
        EXPECT_GE(longest[kWalk], 20);
        EXPECT_GE(longest[kRun], 30);
        EXPECT_GT(longest[kRest], 20) << "deep stretches";
    }
}

// Records the band holds at a moment are the stretches that had ended by
// then, in the days of that moment's own time zone.
TEST(BandActivityGenerator, RecordsUpToAMomentAreTheStretchesEndedByThenInItsZone)
{
    const QTimeZone zone("America/New_York");
    const QDateTime now(QDate(2026, 12, 10), QTime(13, 0), zone);
    const QList<BandRecord> held = BandActivityGenerator::recordsUpTo(now, 2);
    const QList<BandRecord> yesterday = BandActivityGenerator::day(QDateTime(QDate(2026, 12, 9), QTime(0, 0), zone));
    const QList<BandRecord> today = BandActivityGenerator::day(QDateTime(QDate(2026, 12, 10), QTime(0, 0), zone));
    ASSERT_GT(held.size(), yesterday.size());
    EXPECT_EQ(held.first().startTime, yesterday.first().startTime);
    EXPECT_LE(held.last().endTime, now.toSecsSinceEpoch());
    const qsizetype todayHeld = held.size() - yesterday.size();
    ASSERT_LT(todayHeld, today.size());
    EXPECT_EQ(held.last().endTime, today.at(todayHeld - 1).endTime);
    EXPECT_GT(today.at(todayHeld).endTime, now.toSecsSinceEpoch()) << "the stretch under way is not recorded yet";
}

} // namespace
