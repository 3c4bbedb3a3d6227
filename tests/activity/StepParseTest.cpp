/*
 * Tests of StepParse::parse, which folds a day's watch records into step, time, distance and
 * calorie totals and a list of walk and run segments. Table-driven suites pin the segment rules
 * (joining gaps, splitting on type, the 200-step minimum, skipped types), the time floor and
 * truncation of metres and calories. A last test goes through parseStepsWithStartTime, which reads
 * the bound device's stored records and the height and weight from the user defaults.
 */
#include "tests/activity/ActivityFixtures.h"

#include "activity/StepParse.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/WatchDataManager.h"

#include <gtest/gtest.h>

using namespace ActivityFixtures;

namespace {

// Height 170 and weight 70, the body used by every case that does not bring its own.
const BodyValues kBody{170, 70};

// Argument order follows the test tables (label first); the braces rebuild StepSegment in its own
// field order.
StepSegment segment(const QString &label, qint64 start, qint64 end, qint64 steps, qint64 time, qint64 calorie)
{
    return {start, end, label, steps, time, calorie};
}

} // namespace

TEST(StepParse, WorkedExampleOfTwoWalksAndTwoRuns)
{
    const QList<Watch_Data> records{
        walk(at("10:00:00"), at("10:01:00"), 120),
        walk(at("10:01:30"), at("10:02:30"), 130),
        run(at("10:03:00"), at("10:04:00"), 150),
        run(at("10:06:00"), at("10:07:00"), 100),
    };
    // Walk times are in seconds, 60 s per record. 250 walk steps give 0.162 km where 1000 give
    // 0.65, and 250 run steps give 16 kcal against 64 for 1000: metres and calories are truncated.
    const DayStepSummary day = StepParse::parse(records, at("00:00"), kBody);

    EXPECT_EQ(day.walk_steps, 250);
    EXPECT_EQ(day.run_steps, 250);
    EXPECT_EQ(day.walk_time, 120);
    EXPECT_EQ(day.run_time, 120);
    EXPECT_DOUBLE_EQ(day.runDistance, 0.215);
    EXPECT_DOUBLE_EQ(day.walkDistance, 0.162);
    EXPECT_DOUBLE_EQ(day.distance, 0.377);
    EXPECT_EQ(day.runCalory, 16);
    EXPECT_EQ(day.walkCalory, 8);
    EXPECT_EQ(day.calory, 24);
    EXPECT_EQ(day.start_time, at("00:00"));
    // The runs are 120000 ms apart: each forms a segment below 200 steps.
    const QList<StepSegment> expected{segment("walk", at("10:00:00"), at("10:02:30"), 250, 120000, 8)};
    EXPECT_EQ(day.stepDetailArr, expected);
}

TEST(StepParse, NoRecordsGiveAnEmptyDay)
{
    DayStepSummary empty;
    empty.start_time = 42;
    // With no records only start_time differs from a default DayStepSummary.
    EXPECT_EQ(StepParse::parse({}, 42, kBody), empty);
}

namespace {

// One record list with the segments it must form and the walk totals it must give (walkSeconds in
// seconds, segment times in ms).
struct SegmentCase
{
    const char *name;
    QList<Watch_Data> records;
    QList<StepSegment> segments;
    qint64 walkSteps;
    qint64 walkSeconds;

    // Makes gtest print the case name rather than the struct's bytes.
    friend void PrintTo(const SegmentCase &c, std::ostream *os) { *os << c.name; }
};

class StepSegments : public testing::TestWithParam<SegmentCase>
{
};

TEST_P(StepSegments, FormsTheDaysSegmentsAndTotals)
{
    const SegmentCase &c = GetParam();
    const DayStepSummary day = StepParse::parse(c.records, 0, kBody);
    EXPECT_EQ(day.stepDetailArr, c.segments);
    EXPECT_EQ(day.walk_steps, c.walkSteps);
    EXPECT_EQ(day.walk_time, c.walkSeconds);
}

const qint64 t0 = at("09:00");
const qint64 t1 = t0 + kMinute;
const qint64 t2 = t0 + 2 * kMinute;

INSTANTIATE_TEST_SUITE_P(
    Activity, StepSegments,
    testing::Values(
        SegmentCase{"GapJustBelowTheLimitJoins",
                    {walk(t0, t1, 150), walk(t1 + 119999, t2 + 119999, 100)},
                    {segment("walk", t0, t2 + 119999, 250, 120000, 8)}, 250, 120},
        SegmentCase{"GapAtTheLimitSplits",
                    {walk(t0, t1, 200), walk(t1 + 120000, t2 + 120000, 200)},
                    {segment("walk", t0, t1, 200, 60000, 6), segment("walk", t1 + 120000, t2 + 120000, 200, 60000, 6)},
                    400, 120},
        SegmentCase{"RecordStartingAtThePreviousEndSplits",
                    {walk(t0, t1, 200), walk(t1, t2, 200)},
                    {segment("walk", t0, t1, 200, 60000, 6), segment("walk", t1, t2, 200, 60000, 6)}, 400, 120},
        SegmentCase{"ClosedSegmentOf199IsDroppedAnd200Stays",
                    {walk(t0, t1, 199), run(t1 + 1000, t2, 200), walk(t2 + 1000, t2 + kMinute, 300)},
                    {segment("run", t1 + 1000, t2, 200, 59000, 12), segment("walk", t2 + 1000, t2 + kMinute, 300, 59000, 10)},
                    499, 119},
        SegmentCase{"LastSegmentOf199IsDropped",
                    {walk(t0, t1, 300), run(t1 + 1000, t2, 199)},
                    {segment("walk", t0, t1, 300, 60000, 10)}, 300, 60},
        SegmentCase{"WalkAndWalkAltBackToBackAreTwoWalks",
                    {walk(t0, t1, 200), record(StepTypeWalkAlt, t1 + 1000, t2, 250)},
                    {segment("walk", t0, t1, 200, 60000, 6), segment("walk", t1 + 1000, t2, 250, 59000, 8)}, 450, 119},
        SegmentCase{"UnknownTypeWalksWithoutTotals",
                    {record(3, t0, t1, 250)},
                    {segment("walk", t0, t1, 250, 60000, 8)}, 0, 0},
        // The gap is measured from t1, the end of the last record with steps:
        // 130000 ms.
        SegmentCase{"RecordWithoutStepsIsPassedOverButItsTimeCounts",
                    {walk(t0, t1, 150), walk(t1, t2, 0), walk(t2 + 70000, t2 + 130000, 100)},
                    {}, 250, 180},
        SegmentCase{"RestAndSkippedRecordsNeitherCountNorSplit",
                    {walk(t0, t1, 150), rest(t1, t1 + 20000, 30), record(StepTypeRestAlt, t1 + 20000, t1 + 40000, 30),
                     record(StepTypeSkipped, t1 + 40000, t1 + 60000, 40), walk(t2, t2 + kMinute, 100)},
                    {segment("walk", t0, t2 + kMinute, 250, 120000, 8)}, 250, 120},
        SegmentCase{"RecordEndingBeforeItsStartAddsStepsButNoTime",
                    {walk(t1, t0, 300)},
                    {segment("walk", t1, t0, 300, 0, 10)}, 300, 0}),
    CaseName());

struct FloorCase
{
    const char *name;
    qint64 start;
    qint64 end;
    bool counts;

    friend void PrintTo(const FloorCase &c, std::ostream *os) { *os << c.name; }
};

class StepTimeFloor : public testing::TestWithParam<FloorCase>
{
};

// A record whose start or end lies below kFloor is left out of both the totals and the segments; a
// value equal to the floor counts.
TEST_P(StepTimeFloor, RecordsBeforeTheFloorCountNowhere)
{
    const FloorCase &c = GetParam();
    const DayStepSummary day = StepParse::parse({run(c.start, c.end, 300)}, 0, kBody);
    EXPECT_EQ(day.run_steps, c.counts ? 300 : 0);
    EXPECT_EQ(day.stepDetailArr.size(), c.counts ? 1 : 0);
}

constexpr qint64 kFloor = 1262278861000;

INSTANTIATE_TEST_SUITE_P(
    Activity, StepTimeFloor,
    testing::Values(FloorCase{"StartAtTheFloor", kFloor, kFloor + kMinute, true},
                    FloorCase{"StartJustBelow", kFloor - 1, kFloor + kMinute, false},
                    FloorCase{"EndAtTheFloor", kFloor, kFloor, true},
                    FloorCase{"EndJustBelow", kFloor, kFloor - 1, false}),
    CaseName());

struct EstimateCase
{
    const char *name;
    Watch_Data record;
    BodyValues body;
    double runKm;
    double walkKm;
    qint64 runKcal;
    qint64 walkKcal;

    friend void PrintTo(const EstimateCase &c, std::ostream *os) { *os << c.name; }
};

class StepEstimatesOfADay : public testing::TestWithParam<EstimateCase>
{
};

// Each case runs one record through parse and checks run and walk parts separately and their sums.
TEST_P(StepEstimatesOfADay, TruncatesMetresAndCalories)
{
    const EstimateCase &c = GetParam();
    const DayStepSummary day = StepParse::parse({c.record}, 0, c.body);
    EXPECT_DOUBLE_EQ(day.runDistance, c.runKm);
    EXPECT_DOUBLE_EQ(day.walkDistance, c.walkKm);
    EXPECT_DOUBLE_EQ(day.distance, c.runKm + c.walkKm);
    EXPECT_EQ(day.runCalory, c.runKcal);
    EXPECT_EQ(day.walkCalory, c.walkKcal);
    EXPECT_EQ(day.calory, c.runKcal + c.walkKcal);
    // The segment calorie is checked only when a segment was formed, and must equal the day's
    // total.
    if (!day.stepDetailArr.isEmpty()) {
        EXPECT_EQ(day.stepDetailArr.first().calorie, c.runKcal + c.walkKcal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Activity, StepEstimatesOfADay,
    testing::Values(
        EstimateCase{"Running", run(t0, t1, 1000), kBody, 0.86, 0, 64, 0},
        EstimateCase{"Walking", walk(t0, t1, 1000), kBody, 0, 0.65, 0, 34},
        EstimateCase{"WalkingMetresTruncate", walk(t0, t1, 201), kBody, 0, 0.13, 0, 6},
        // 170 x 200000 x 86 does not fit in 32 bits.
        EstimateCase{"BeyondThirtyTwoBits", run(t0, t0 + 86000000, 200000), kBody, 172.0, 0, 12962, 0},
        EstimateCase{"StepsTimesWeightBeyondThirtyTwoBits", walk(t0, t1, 40000000), {0, 100}, 0, 0, 0, 1960784},
        EstimateCase{"NoBodyValues", run(t0, t1, 1000), {0, 0}, 0, 0, 0, 0}),
    CaseName());

} // namespace

TEST(StepParse, HomePageParseReadsTheBoundDevicesRecordsAndTheBodyValues)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(kMac, PreferenceKeys::LastWatch);
    defaults.setInteger(170, PreferenceKeys::Height);
    defaults.setInteger(70, PreferenceKeys::Weight);
    Watch_Data otherDevice = walk(at("11:00"), at("11:01"), 5000);
    otherDevice.device_mac = QStringLiteral("112233445566");
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData({
        walk(at("10:00"), at("10:01"), 1000),
        otherDevice,
        walk(at("10:00", 1), at("10:01", 1), 3000), // the next day
    }));

    const qint64 midnight = at("00:00");
    // The range ends 86399000 ms after midnight, one second short of the next day, so the next
    // day's 3000 steps fall outside it.
    const DayStepSummary day = StepParse::parseStepsWithStartTime(midnight, midnight + 86399000);
    // Only 1000 steps remain: the record of the other device is excluded, and the height 170 and
    // weight 70 set above give the same 0.65 km and 34 kcal as the Walking estimate case.
    EXPECT_EQ(day.walk_steps, 1000);
    EXPECT_DOUBLE_EQ(day.walkDistance, 0.65);
    EXPECT_EQ(day.walkCalory, 34);
    EXPECT_EQ(day.start_time, midnight);
}
