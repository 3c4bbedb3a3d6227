/*
 * Works out one Home day page's figures straight from the store and the rank table, with day
 * bounds taken as local midnights in the app clock's zone. Steps are the bound device's records
 * that start within the day, sorted by end and parsed with the current body values. Sleep is
 * parsed over the night before the day. The average comes from the stored day ranks of the six
 * preceding days.
 */
#include "activity/HomeDayFigures.h"

#include "activity/BodyValues.h"
#include "activity/SleepParse.h"
#include "activity/StepParse.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/Localized.h"
#include "platform/core/UserDefaults.h"
#include "ranking/RankTable.h"
#include "store/WatchDataManager.h"

#include <QTimeZone>

#include <algorithm>

namespace {

constexpr qint64 kMsPerSecond = 1000;

qint64 atHourMs(const QDate &day, int hour)
{
    // Local wall-clock time in the app clock's zone, cut to whole seconds and then given in ms.
    const QDateTime at(day, QTime(hour, 0), Clock::now().timeZone());
    return at.toSecsSinceEpoch() * kMsPerSecond;
}

} // namespace

QDate HomeDayFigures::day(int daysBack)
{
    // daysBack 0 is today and 1 is yesterday, both in the app clock's calendar.
    return Clock::now().date().addDays(-daysBack);
}

qint64 HomeDayFigures::midnightMs(const QDate &day)
{
    // startOfDay still gives a time on a day whose local midnight is skipped by a clock change.
    return day.startOfDay(Clock::now().timeZone()).toSecsSinceEpoch() * kMsPerSecond;
}

DayStepSummary HomeDayFigures::steps(const QDate &day)
{
    using Field = WatchDataCondition::Field;
    using Comparison = WatchDataCondition::Comparison;
    const qint64 start = midnightMs(day);
    const QString mac = UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
    // A record belongs to the day its start falls in, so one that runs past
    // midnight counts once, on its first day.
    QList<Watch_Data> records = WatchDataManager::sharedInstanse().qureStepDataWithPredicate(
        WatchDataCondition::where(Field::StartTime, Comparison::GreaterOrEqual, start)
            .andWhere(Field::StartTime, Comparison::Less, midnightMs(day.addDays(1)))
            .andWhere(Field::DeviceMac, Comparison::Equal, mac));
    // Stable, so records with equal end times keep the store's order for the parser.
    std::stable_sort(records.begin(), records.end(),
                     [](const Watch_Data &a, const Watch_Data &b) { return a.end_time < b.end_time; });
    return StepParse::parse(records, start, BodyValues::fromUserDefaults());
}

SleepData HomeDayFigures::sleep(const QDate &day)
{
    // For 7 March this spans 6 March 20:00 to 7 March 11:00.
    return SleepParse::parseSleepWithStartTime(atHourMs(day.addDays(-1), kNightStartHour),
                                               atHourMs(day, kNightEndHour));
}

std::optional<qint64> HomeDayFigures::averageSteps(const QDate &day)
{
    const qint64 end = midnightMs(day);
    // Starts at the local midnight six days earlier.
    const qint64 start = midnightMs(day.addDays(-kAverageDays));
    // The bounds are exclusive: a rank stamped at the day's own midnight
    // belongs to that day, not to the week before it.
    const QList<Day_Rank> ranks = RankTable::selectUserDayRankList(start - 1, end);
    if (ranks.isEmpty())
        return std::nullopt;
    qint64 sum = 0;
    for (const Day_Rank &rank : ranks)
        sum += rank.steps;
    // Always divided by six, however many ranks were found: three ranks of 6,000 give 3,000.
    // Integer division drops the remainder.
    return sum / kAverageDays;
}

QString HomeDayFigures::title(int daysBack)
{
    if (daysBack == 0)
        return Localized::text("today");
    const QDate shown = day(daysBack);
    // Month and day without padding, so 7 March reads "3月7日".
    return QStringLiteral("%1月%2日").arg(shown.month()).arg(shown.day());
}
