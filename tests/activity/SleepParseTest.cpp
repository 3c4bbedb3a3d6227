/*
 * Tests the sleep parser at three levels: whether a single rest record can open a night, how many
 * deep minutes a segment adds beside earlier ones, and how a whole list of records becomes one
 * night's SleepData. Each parameterised suite is a table of cases built with the fixture helpers
 * `rest`, `walk`, `record`, `night` and `at`, named in output through `PrintTo` and `CaseName`.
 * The last two tests go beyond `parse`. One stores records through WatchDataManager and checks
 * that `parseSleepWithStartTime` reads hours in the fixed Clock's zone. The other checks
 * LocalHourOfDay against QDateTime across daylight-saving changes.
 */
#include "tests/activity/ActivityFixtures.h"

#include "activity/LocalHourOfDay.h"
#include "activity/SleepParse.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "store/WatchDataManager.h"

#include <gtest/gtest.h>

using namespace ActivityFixtures;

namespace {

// One row of the start table: a single record and whether `checkSleepStart` should accept it as
// the opening of a night.
struct StartCase
{
    const char *name;
    Watch_Data record;
    bool starts;

    // gtest prints a parameter through this friend; printing only the name keeps failure output to
    // the case label.
    friend void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }
};

class SleepStart : public testing::TestWithParam<StartCase>
{
};

// The table pins the window to durations of at least ten minutes and under two hours, with at
// least one step and at most four per ten minutes. Rest records of the alternate rest type count
// as well.
TEST_P(SleepStart, NeedsAQuietRestOfTenMinutesToTwoHours)
{
    EXPECT_EQ(SleepParse::checkSleepStart(GetParam().record), GetParam().starts);
}

// Every start case begins at 23:00, so only duration, step count and record type vary between
// rows.
const qint64 s = at("23:00");

// Boundaries as traced by the rows: 600000 ms (10 min) is accepted and 599999 is not. 7199999 ms
// is accepted and 7200000 (2 h) is not. 4 steps in 10 minutes pass and 5 fail.
INSTANTIATE_TEST_SUITE_P(
    Activity, SleepStart,
    testing::Values(StartCase{"TenMinutesOneStep", rest(s, s + 600000, 1), true},
                    StartCase{"JustUnderTenMinutes", rest(s, s + 599999, 1), false},
                    StartCase{"TwoHours", rest(s, s + 7200000, 1), false},
                    StartCase{"JustUnderTwoHours", rest(s, s + 7199999, 1), true},
                    StartCase{"NoSteps", rest(s, s + 1800000, 0), false},
                    StartCase{"FiveStepsPerTenMinutes", rest(s, s + 600000, 5), false},
                    StartCase{"FourStepsPerTenMinutes", rest(s, s + 600000, 4), true},
                    StartCase{"RestAlt", record(StepTypeRestAlt, s, s + 1800000, 3), true},
                    StartCase{"Walk", walk(s, s + 1800000, 3), false}),
    CaseName());

// One row of the deep-minutes table: earlier deep segments, the new segment, and the whole minutes
// it should add.
struct DeepCase
{
    const char *name;
    QList<SleepDetailData> earlier; // in minutes
    SleepDetailData segment;        // in minutes
    qint32 minutes;

    friend void PrintTo(const DeepCase &c, std::ostream *os) { *os << c.name; }
};

class DeepMinutes : public testing::TestWithParam<DeepCase>
{
};

// Case tables are written in minutes for readability; this scales both ends by kMinute and types
// the result as deep sleep.
SleepDetailData inMs(const SleepDetailData &minutes)
{
    return {minutes.startTime * kMinute, minutes.endTime * kMinute, SleepTypeDeep};
}

// Only the first earlier segment that overlaps counts; later ones are not consulted, as the
// StopsAtTheFirstMatch row shows.
TEST_P(DeepMinutes, CountsWhatTheFirstOverlappingSegmentLeavesUncovered)
{
    const DeepCase &c = GetParam();
    QList<SleepDetailData> earlier;
    for (const SleepDetailData &segment : c.earlier)
        earlier.append(inMs(segment));
    EXPECT_EQ(SleepParse::getDeepSleepMinutes(earlier, inMs(c.segment)), c.minutes);
}

// Worked rows for the segment 60–120: an earlier 30–90 leaves 90–120, so 30. An earlier 100–150
// leaves 60–100, so 40. An earlier 70–100 inside it removes 30 of 60. Touching at 60 is no
// overlap, so all 60 count. A reversed segment yields 0, not a negative count.
INSTANTIATE_TEST_SUITE_P(
    Activity, DeepMinutes,
    testing::Values(DeepCase{"NoneEarlier", {}, {60, 120}, 60},
                    DeepCase{"CoveredByAnEarlier", {{30, 150}}, {60, 120}, 0},
                    DeepCase{"ContainsAnEarlier", {{70, 100}}, {60, 120}, 30},
                    DeepCase{"OverlapsAnEarlierOnItsLeft", {{30, 90}}, {60, 120}, 30},
                    DeepCase{"OverlapsAnEarlierOnItsRight", {{100, 150}}, {60, 120}, 40},
                    DeepCase{"TouchesAnEarlier", {{0, 60}}, {60, 120}, 60},
                    DeepCase{"SkipsDisjointOnes", {{0, 30}, {30, 150}}, {60, 120}, 0},
                    DeepCase{"StopsAtTheFirstMatch", {{70, 100}, {30, 150}}, {60, 120}, 30},
                    DeepCase{"EndsBeforeItStarts", {}, {120, 60}, 0}),
    CaseName());

} // namespace

// 2·kMinute − 1 ms is one millisecond short of two minutes and counts as 1, so partial minutes are
// dropped here.
TEST(SleepParse, DeepMinutesAreWholeMinutes)
{
    EXPECT_EQ(SleepParse::getDeepSleepMinutes({}, {0, 2 * kMinute - 1, SleepTypeDeep}), 1);
}

namespace {

// Expected night for one record list: its bounds in ms, its sleep, deep and walk minutes (compared
// as exact doubles), and the sleep types of its detail segments in order.
struct NightCase
{
    const char *name;
    QList<Watch_Data> records;
    qint64 startTime;
    qint64 endTime;
    double sleepMinutes;
    double deepMinutes;
    double walkMinutes;
    QList<qint32> segmentTypes;

    friend void PrintTo(const NightCase &c, std::ostream *os) { *os << c.name; }
};

class SleepNights : public testing::TestWithParam<NightCase>
{
};

// Beyond the totals, every detail segment must lie inside the night's start and end.
TEST_P(SleepNights, FindsTheNight)
{
    const NightCase &c = GetParam();
    const SleepData sleep = SleepParse::parse(c.records, zone());
    EXPECT_EQ(sleep.startTime, c.startTime);
    EXPECT_EQ(sleep.endTime, c.endTime);
    EXPECT_EQ(sleep.sleepMinutes, c.sleepMinutes);
    EXPECT_EQ(sleep.deepMinutes, c.deepMinutes);
    EXPECT_EQ(sleep.walkMinutes, c.walkMinutes);
    QList<qint32> types;
    for (const SleepDetailData &segment : sleep.sleepDetailDataArray) {
        types.append(segment.sleepType);
        EXPECT_GE(segment.startTime, sleep.startTime);
        EXPECT_LE(segment.endTime, sleep.endTime);
    }
    EXPECT_EQ(types, c.segmentTypes);
}

// Short aliases so the expected segment-type lists in the table stay readable.
constexpr qint32 D = SleepTypeDeep;
constexpr qint32 L = SleepTypeLight;

// The first records of a night that is interrupted at 03:00.
QList<Watch_Data> interruptedNight()
{
    return {rest(night("22:00"), night("22:30"), 10), rest(night("22:30"), night("02:00"), 100),
            walk(night("03:00"), night("03:02"), 50)};
}

// Extends the interrupted night with a 30 s walk, a 30-minute rest of 4 steps that passes the
// start check, and a long rest to 07:30, so the night resumes after the interruption.
QList<Watch_Data> resumedNight()
{
    return interruptedNight()
        + QList<Watch_Data>{walk(night("03:02:00"), night("03:02:30"), 10),
                            rest(night("03:02:30"), night("03:32:30"), 4),
                            rest(night("03:32:30"), night("07:30"), 200)};
}

// A night started at 22:00 and then `more`.
QList<Watch_Data> startedNight(const QList<Watch_Data> &more)
{
    return QList<Watch_Data>{rest(night("22:00"), night("22:30"), 10)} + more;
}

// `count` back-to-back one-minute rest records of 10 steps each, starting at `from`.
QList<Watch_Data> restless(int count, qint64 from)
{
    QList<Watch_Data> records;
    for (int i = 0; i < count; ++i)
        records.append(rest(from + i * kMinute, from + (i + 1) * kMinute, 10));
    return records;
}

// Readings of the table: WorkedExample runs 22:00 to 06:30, 510 minutes, ending where the 400-step
// walk begins. In the restless case the 300-step walk at 23:00 drops the first night and a new one
// starts at 00:30 (330 minutes). A 40 s walk is light sleep, but one millisecond longer ends the
// night at its start. Four restless minutes in a row are tolerated, while five end the night at
// 01:10. A 201-step rise at 06:00 ends the night, while 200 steps let it continue to 06:40.
INSTANTIATE_TEST_SUITE_P(
    Activity, SleepNights,
    testing::Values(
        NightCase{"WorkedExample",
                  {rest(night("22:00"), night("22:30"), 10), rest(night("22:30"), night("23:10"), 5),
                   walk(night("23:10:00"), night("23:10:30"), 20), rest(night("23:10:30"), night("00:00:30"), 3),
                   rest(night("00:00:30"), night("06:00:30"), 100), walk(night("06:30"), night("06:35"), 400)},
                  night("22:00"), night("06:30"), 510, 450, 1, {D, L, D, D}},
        NightCase{"RestlessNightIsDiscardedAndANewOneFound",
                  {rest(night("22:00"), night("22:30"), 10), rest(night("22:30"), night("23:00"), 3),
                   walk(night("23:00"), night("23:05"), 300), rest(night("00:30"), night("01:00"), 5),
                   rest(night("01:00"), night("06:00"), 50)},
                  night("00:30"), night("06:00"), 330, 300, 0, {D}},
        NightCase{"WakeAtMidnightDiscards",
                  startedNight({walk(night("00:20"), night("00:30"), 300)}), 0, 0, 0, 0, 0, {}},
        NightCase{"ResumedNight", resumedNight() + QList<Watch_Data>{walk(night("07:30"), night("07:40"), 500)},
                  night("22:00"), night("07:30"), 570, 477, 1, {D, D, D, L}},
        NightCase{"ResumedNightRunsToTheLastRecord", resumedNight(), night("22:00"), night("07:30"), 570, 477, 1,
                  {D, D, D, L}},
        NightCase{"CandidateWithoutResumption",
                  interruptedNight()
                      + QList<Watch_Data>{rest(night("03:02"), night("08:10"), 100),
                                          walk(night("08:15"), night("08:20"), 300)},
                  night("22:00"), night("03:00"), 300, 210, 0, {D}},
        NightCase{"CandidateRunsToTheLastRecord",
                  interruptedNight() + QList<Watch_Data>{walk(night("03:02:00"), night("03:02:30"), 10)},
                  night("22:00"), night("03:00"), 300, 210, 0, {D}},
        NightCase{"BriefActivityIsLight", startedNight({walk(night("01:00:00"), night("01:00:40"), 10)}),
                  night("22:00"), night("01:00:40"), 181, 0, 1, {L}},
        NightCase{"LongerActivityWakes", startedNight({walk(night("01:00:00"), night("01:00:40") + 1, 10)}),
                  night("22:00"), night("01:00"), 180, 0, 0, {}},
        NightCase{"TwentyMinutesAreNotDeep", startedNight({rest(night("01:00"), night("01:20"), 1)}),
                  night("22:00"), night("01:20"), 200, 0, 0, {}},
        NightCase{"JustOverTwentyMinutesAreDeep", startedNight({rest(night("01:00"), night("01:20") + 1, 1)}),
                  night("22:00"), night("01:20") + 1, 201, 20, 0, {D}},
        NightCase{"FourRestlessRecordsInARow",
                  startedNight(restless(4, night("01:00")) + QList<Watch_Data>{rest(night("01:10"), night("01:40"), 1)}),
                  night("22:00"), night("01:40"), 220, 30, 0, {D}},
        NightCase{"FiveRestlessRecordsInARowWake",
                  startedNight(restless(5, night("01:00")) + QList<Watch_Data>{rest(night("01:10"), night("01:40"), 1)}),
                  night("22:00"), night("01:10"), 190, 0, 0, {}},
        NightCase{"RestWithStepsWakesInTheMorning",
                  startedNight({rest(night("22:30"), night("06:00"), 100), rest(night("08:00"), night("08:20"), 100)}),
                  night("22:00"), night("08:00"), 600, 450, 0, {D}},
        NightCase{"EarlyRiseOfMoreThan200StepsEnds",
                  startedNight({rest(night("22:30"), night("05:00"), 100), walk(night("06:00"), night("06:10"), 201),
                                rest(night("06:10"), night("06:40"), 1)}),
                  night("22:00"), night("06:00"), 480, 390, 0, {D}},
        NightCase{"EarlyRiseOf200StepsIsACandidate",
                  startedNight({rest(night("22:30"), night("05:00"), 100), walk(night("06:00"), night("06:10"), 200),
                                rest(night("06:10"), night("06:40"), 1)}),
                  night("22:00"), night("06:40"), 520, 420, 0, {D, D}},
        // Judged by the hour of its end: 10:59 ends the night, 11:00 is ignored.
        NightCase{"WakeEndingBeforeElevenEnds",
                  startedNight({rest(night("22:30"), night("06:00"), 100), walk(night("10:49"), night("10:59"), 500)}),
                  night("22:00"), night("10:49"), 769, 450, 0, {D}},
        NightCase{"WakeEndingAtElevenIsIgnored",
                  startedNight({rest(night("22:30"), night("06:00"), 100), walk(night("10:50"), night("11:00"), 500)}),
                  night("22:00"), night("06:00"), 480, 450, 0, {D}},
        NightCase{"NoNightStartsInTheAfternoon", {rest(at("13:00"), at("13:30"), 1), rest(at("13:30"), at("15:30"), 1)},
                  0, 0, 0, 0, 0, {}},
        NightCase{"NoRecords", {}, 0, 0, 0, 0, 0, {}}),
    CaseName());

} // namespace

// The home-page parse reads stored records over a window from 20:00 to 11:00 the next day, and
// takes hours from the zone of whatever instant Clock is fixed at.
TEST(SleepParse, HomePageParseTakesHoursInTheClocksTimeZone)
{
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    const QList<Watch_Data> records = interruptedNight();
    // The records must be in the store, because `parseSleepWithStartTime` takes a time window, not
    // a record list.
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData(records));
    const qint64 from = at("20:00");
    const qint64 to = at("11:00", 1);

    // With Clock fixed in the fixture zone, the stored-record parse must equal `parse` on the same
    // records in that zone, ending at the 03:00 interruption.
    Clock::setFixed(QDateTime(kEvening, QTime(21, 0), zone()));
    const SleepData local = SleepParse::parseSleepWithStartTime(from, to);
    EXPECT_EQ(local, SleepParse::parse(records, zone()));
    EXPECT_EQ(local.endTime, night("03:00"));

    // At UTC the night's records end at 14:30, 18:00 and 19:02: all ignored.
    Clock::setFixed(QDateTime(kEvening, QTime(13, 0), QTimeZone::utc()));
    EXPECT_EQ(SleepParse::parseSleepWithStartTime(from, to), SleepData());
}

// Compares `hourOf` with QDateTime's own Berlin hour at each instant, and skips rather than fails
// where the system has no zone data.
TEST(LocalHourOfDay, FollowsTheZonesDaylightSavingTransitions)
{
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid())
        GTEST_SKIP() << "no time zone data";
    LocalHourOfDay hours(berlin);
    // Across both of 2024's transitions, forward minute by minute, then back.
    for (const QDate day : {QDate(2024, 3, 30), QDate(2024, 10, 26)}) {
        // Each run starts at noon UTC the day before a transition and covers two days, so the
        // change itself falls inside it.
        const qint64 from = QDateTime(day, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
        QList<qint64> instants;
        // Stepping kMinute + 1 ms makes the instants drift off whole minutes, so hours are probed
        // at varied offsets rather than only at minute starts.
        for (qint64 ms = from; ms < from + 2 * 86400000; ms += kMinute + 1)
            instants.append(ms);
        // The same instants in reverse, so `hourOf` must stay correct when queried backwards in
        // time as well as forwards.
        const QList<qint64> backwards(instants.rbegin(), instants.rend());
        for (const QList<qint64> &run : {instants, backwards}) {
            // On failure the message names the instant in ISO UTC, which identifies the first
            // wrong minute.
            for (const qint64 ms : run)
                ASSERT_EQ(hours.hourOf(ms), QDateTime::fromMSecsSinceEpoch(ms, berlin).time().hour())
                    << QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(Qt::ISODate).toStdString();
        }
    }
}
