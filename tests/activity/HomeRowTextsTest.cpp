/*
 * Checks the pure text helpers behind the Home rows: step digits, segment distance, speed, pace
 * and duration, clock times, head-row figures, sleep texts, background names and localized keys.
 * Most tables are value-parameterised suites. CaseName names each case from its name field, and
 * PrintTo prints it by that name. Times come from the shared fixtures, so clock texts are read in
 * the fixtures' fixed zone.
 */
#include "tests/activity/ActivityFixtures.h"

#include "activity/HomeRowTexts.h"
#include "platform/core/Localized.h"

#include <gtest/gtest.h>

using namespace ActivityFixtures;

namespace {

struct DigitsCase
{
    const char *name;
    qint64 steps;
    QStringList digits;

    friend void PrintTo(const DigitsCase &c, std::ostream *os) { *os << c.name; }
};

class StepDigits : public testing::TestWithParam<DigitsCase>
{
};

TEST_P(StepDigits, SplitsTheTotalIntoFiveLabels)
{
    // The last four labels hold one digit each and the first takes whatever is left: 123456 gives
    // 12, 3, 4, 5, 6, and 7 is padded to 0, 0, 0, 0, 7.
    EXPECT_EQ(HomeRowTexts::stepDigits(GetParam().steps), GetParam().digits);
    // The segment's step text is the same total, unpadded, followed by a space and the localized
    // step word.
    EXPECT_EQ(HomeRowTexts::segmentStepsText({0, 0, StepSegment::kWalkLabel, GetParam().steps, 0, 0}),
              QString::number(GetParam().steps) + QLatin1Char(' ') + Localized::text("stepWord"));
}

INSTANTIATE_TEST_SUITE_P(Activity, StepDigits,
                         testing::Values(DigitsCase{"None", 0, {"0", "0", "0", "0", "0"}},
                                         DigitsCase{"Seven", 7, {"0", "0", "0", "0", "7"}},
                                         DigitsCase{"JustBelowTenThousand", 9999, {"0", "9", "9", "9", "9"}},
                                         DigitsCase{"TenThousand", 10000, {"1", "0", "0", "0", "0"}},
                                         DigitsCase{"FirstLabelTakesTheRest", 123456, {"12", "3", "4", "5", "6"}}),
                         CaseName());

struct SegmentFiguresCase
{
    const char *name;
    QString kind;
    qint64 steps;
    qint64 timeMs;
    qint64 heightCm;
    QString distance;
    QString speed;
    QString pace;

    friend void PrintTo(const SegmentFiguresCase &c, std::ostream *os) { *os << c.name; }
};

class SegmentFigures : public testing::TestWithParam<SegmentFiguresCase>
{
};

TEST_P(SegmentFigures, DistanceSpeedAndPace)
{
    const SegmentFiguresCase &c = GetParam();
    // timeMs fills both the second and the fifth field of the segment, so speed and pace see the
    // same time as its span.
    const StepSegment segment{0, c.timeMs, c.kind, c.steps, c.timeMs, 0};
    // A run of 1000 steps at 170 cm gives 0.86 km. Over 600000 ms, or 10 minutes, that is 5.16
    // km/h, and 600 s / 0.86 km is about 697.7 s, shown as 11' 37''. A walk gives 0.65 km, 3.90
    // km/h and about 923 s, shown as 15' 23''.
    const double km = HomeRowTexts::segmentKilometres(segment, c.heightCm);
    EXPECT_EQ(HomeRowTexts::kilometresText(km), c.distance);
    EXPECT_EQ(HomeRowTexts::speedText(km, c.timeMs), c.speed);
    EXPECT_EQ(HomeRowTexts::paceText(km, c.timeMs), c.pace);
}

// WalkingMetresTruncate: 201 steps at 0.65 m make 130.65 m, kept as 130 m, so 0.13 km over 2
// minutes is 3.90 km/h. A zero or negative time gives -- for speed and pace, and no distance gives
// a speed of 0.00 with a pace of --. BeyondThirtyTwoBits: 172 km over 86000 s is 7.20 km/h and 500
// s per km, shown as 8' 20''.
INSTANTIATE_TEST_SUITE_P(
    Activity, SegmentFigures,
    testing::Values(SegmentFiguresCase{"Running", "run", 1000, 600000, 170, "0.86", "5.16", "11' 37''"},
                    SegmentFiguresCase{"Walking", "walk", 1000, 600000, 170, "0.65", "3.90", "15' 23''"},
                    SegmentFiguresCase{"WalkingMetresTruncate", "walk", 201, 120000, 170, "0.13", "3.90", "15' 23''"},
                    SegmentFiguresCase{"UnknownKindWalks", "", 1000, 600000, 170, "0.65", "3.90", "15' 23''"},
                    SegmentFiguresCase{"BeyondThirtyTwoBits", "run", 200000, 86000000, 170, "172.00", "7.20", "8' 20''"},
                    SegmentFiguresCase{"NoDuration", "run", 1000, 0, 170, "0.86", "--", "--"},
                    SegmentFiguresCase{"DurationBelowZero", "run", 1000, -60000, 170, "0.86", "--", "--"},
                    SegmentFiguresCase{"NoDistance", "walk", 1000, 600000, 0, "0.00", "0.00", "--"}),
    CaseName());

struct ClockCase
{
    const char *name;
    const char *time;
    const char *shown;

    friend void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }
};

class ClockTexts : public testing::TestWithParam<ClockCase>
{
};

TEST_P(ClockTexts, HourUnpaddedMinutePadded)
{
    // Hours have no leading zero and minutes always two digits. Seconds are dropped, not rounded:
    // 23:10:59 shows 23:10.
    EXPECT_EQ(HomeRowTexts::clockText(at(GetParam().time), zone()), QString::fromLatin1(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Activity, ClockTexts,
                         testing::Values(ClockCase{"Morning", "07:05", "7:05"}, ClockCase{"Ten", "10:00", "10:00"},
                                         ClockCase{"Afternoon", "13:45", "13:45"},
                                         ClockCase{"AfterMidnight", "00:09", "0:09"},
                                         ClockCase{"SecondsLeftOut", "23:10:59", "23:10"}),
                         CaseName());

} // namespace

TEST(HomeRowTexts, DurationOfASegment)
{
    // 125000 ms is 2 minutes 5 seconds, with the seconds unpadded. An equal or reversed start and
    // end gives the fixed zero text.
    EXPECT_EQ(HomeRowTexts::durationText({0, 125000, "walk", 300, 125000, 0}),
              Localized::text("spendTime") + QStringLiteral(" 2' 5''"));
    EXPECT_EQ(HomeRowTexts::durationText({5000, 5000, "walk", 300, 0, 0}), QStringLiteral("历时0' 00''"));
    EXPECT_EQ(HomeRowTexts::durationText({5000, 4000, "walk", 300, 0, 0}), QStringLiteral("历时0' 00''"));
}

TEST(HomeRowTexts, FiguresOfTheHeadRows)
{
    // Kilometres keep two decimals, so 0.377 rounds to 0.38. A zero average gives an empty text,
    // while no stored rank gives -.
    EXPECT_EQ(HomeRowTexts::kilometresText(0.377), "0.38");
    EXPECT_EQ(HomeRowTexts::kilometresText(0.0), "0.00");
    EXPECT_EQ(HomeRowTexts::calorieText(24), "24");
    EXPECT_EQ(HomeRowTexts::averageStepsText(8650), "8650");
    EXPECT_EQ(HomeRowTexts::averageStepsText(0), QString());
    EXPECT_EQ(HomeRowTexts::averageStepsText(std::nullopt), "-") << "no day rank stored: unknown, not 0";
    EXPECT_EQ(HomeRowTexts::segmentCalorieText({0, 0, "walk", 0, 0, 8}), "8 " + Localized::text("kilocalorie"));
}

TEST(HomeRowTexts, SleepOfTheNightBefore)
{
    SleepData night;
    night.startTime = at("22:00");
    night.sleepMinutes = 510;
    night.walkMinutes = 1;
    night.deepMinutes = 450;
    const QString depth = Localized::text("depthWord");
    const QString hour = Localized::text("hourWord");
    // 510 sleep minutes are 8.5 hours and 450 deep minutes are 7.5. An empty night gives empty
    // texts, and so does a night whose walk minutes equal its sleep minutes.
    EXPECT_EQ(HomeRowTexts::sleepHoursText(night), "8.5");
    EXPECT_EQ(HomeRowTexts::deepSleepText(night), depth + " 7.5 " + hour);
    EXPECT_EQ(HomeRowTexts::deepSleepText(0.0), depth + " 0.0 " + hour);

    EXPECT_EQ(HomeRowTexts::sleepHoursText(SleepData()), QString());
    EXPECT_EQ(HomeRowTexts::deepSleepText(SleepData()), QString());
    SleepData restless;
    restless.sleepMinutes = 30;
    restless.walkMinutes = 30;
    EXPECT_EQ(HomeRowTexts::sleepHoursText(restless), QString());
}

TEST(HomeRowTexts, BackgroundsAreTheFourteenPictures)
{
    EXPECT_EQ(HomeRowTexts::backgroundImageName(0), "home_bg1_.img.jpg");
    EXPECT_EQ(HomeRowTexts::backgroundImageName(13), "home_bg14_.img.jpg");
    EXPECT_EQ(HomeRowTexts::backgroundImageName(14), "home_bg1_.img.jpg");
    // The index wraps modulo 14: 0xFFFFFFFF is 4294967295, which leaves 3, the fourth picture.
    EXPECT_EQ(HomeRowTexts::backgroundImageName(0xFFFFFFFFu), "home_bg4_.img.jpg");
}

TEST(HomeRowTexts, EveryKeyTheRowsShowHasAText)
{
    // A text equal to its key counts as missing, so each key the rows use must resolve to
    // something else.
    for (const char *key : {"stepWord", "movementDistance", "heat", "lastWeekAveger", "sleepHour", "kilometre",
                            "kilocalorie", "stepCount", "depthWord", "hourWord", "runWord", "walkWord", "spendTime",
                            "distance", "speed", "pace", "NodataNotice"})
        EXPECT_NE(Localized::text(key), QString::fromLatin1(key)) << key;
}
