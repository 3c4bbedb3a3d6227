// The Home tab's parses over 50 days of 1440 records each: the step parse of
// each calendar day and the sleep parse of the 24 hours up to each day's 11:00
// (a superset of the night window the Home page passes). Nights hold long
// rests, restless minutes and wake-ups; days hold records of about 40 s.
// Prints the time per day and for the 50 days (target: 50 days in 20 ms).

#include "activity/SleepParse.h"
#include "activity/StepParse.h"
#include "watchlink/StepType.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kDays = 50;
constexpr int kMinutesPerDay = 1440;
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;
constexpr qint64 kNightEndHour = 11; // the sleep window ends at 11:00
constexpr double kTargetMs = 20.0;
const BodyValues kBody{170, 70};

QTimeZone benchZone()
{
    const QTimeZone shanghai("Asia/Shanghai");
    return shanghai.isValid() ? shanghai : QTimeZone(8 * 3600);
}

Watch_Data makeRecord(qint64 type, qint64 start, qint64 end, qint64 steps)
{
    Watch_Data record;
    record.step_type = type;
    record.start_time = start;
    record.end_time = end;
    record.steps = steps;
    return record;
}

// Half an hour of sleep: a long quiet rest, then five short records that
// are sometimes restless and now and then a walk that wakes the sleeper.
void appendSleepCycle(QList<Watch_Data> &stream, qint64 start, std::mt19937 &random)
{
    constexpr qint64 kLongRestMs = 25 * kMinuteMs;
    stream.append(makeRecord(StepTypeRest, start, start + kLongRestMs, random() % 3));
    for (int i = 0; i < 5; ++i) {
        const qint64 from = start + kLongRestMs + i * kMinuteMs;
        const unsigned roll = random() % 100;
        if (roll < 3)
            stream.append(makeRecord(StepTypeWalk, from, from + kMinuteMs, 30 + random() % 250));
        else
            stream.append(makeRecord(roll < 60 ? StepTypeRest : StepTypeRestAlt, from, from + kMinuteMs, random() % 12));
    }
}

// Daytime records of about 40 s: walking with bursts of running, idle time
// and kinds that count nowhere.
Watch_Data dayRecord(qint64 start, qint64 end, std::mt19937 &random)
{
    const unsigned roll = random() % 100;
    if (roll < 55)
        return makeRecord(roll < 45 ? StepTypeWalk : StepTypeWalkAlt, start, end, 25 + random() % 50);
    if (roll < 65)
        return makeRecord(StepTypeRun, start, end, 80 + random() % 40);
    if (roll < 70)
        return makeRecord(StepTypeSkipped, start, end, random() % 20);
    return makeRecord(StepTypeRest, start, end, 0);
}

// One day of kMinutesPerDay records from local midnight: sleep until 07:00
// (14 cycles), the day until 22:00 in the records that remain, then a sleep
// start and 4 cycles until midnight.
void appendDay(QList<Watch_Data> &stream, qint64 midnight, std::mt19937 &random)
{
    constexpr int kMorningCycles = 14;
    constexpr int kEveningCycles = 4;
    constexpr qint64 kSleepStartMs = 15 * kMinuteMs;
    const qint64 morning = midnight + 7 * kHourMs;
    const qint64 evening = midnight + 22 * kHourMs;
    const qsizetype before = stream.size();
    for (int cycle = 0; cycle < kMorningCycles; ++cycle)
        appendSleepCycle(stream, midnight + cycle * 30 * kMinuteMs, random);
    const qint64 dayRecords = kMinutesPerDay - (kMorningCycles + kEveningCycles) * 6 - 1;
    for (qint64 i = 0; i < dayRecords; ++i) {
        const qint64 span = evening - morning;
        stream.append(dayRecord(morning + i * span / dayRecords, morning + (i + 1) * span / dayRecords, random));
    }
    stream.append(makeRecord(StepTypeRest, evening, evening + kSleepStartMs, 1));
    for (int cycle = 0; cycle < kEveningCycles; ++cycle)
        appendSleepCycle(stream, evening + kSleepStartMs + cycle * 30 * kMinuteMs, random);
    Q_ASSERT(stream.size() - before == kMinutesPerDay);
}

// The kMinutesPerDay records from the first that starts at `from` on.
QList<Watch_Data> dayFrom(const QList<Watch_Data> &stream, qint64 from)
{
    const auto first = std::lower_bound(stream.begin(), stream.end(), from,
                                        [](const Watch_Data &record, qint64 at) { return record.start_time < at; });
    return stream.mid(first - stream.begin(), kMinutesPerDay);
}

struct Day
{
    qint64 midnight = 0;
    QList<Watch_Data> steps; // the calendar day
    QList<Watch_Data> night; // the 24 hours up to 11:00
};

const QList<Day> &fiftyDays()
{
    static const QList<Day> days = [] {
        const QTimeZone zone = benchZone();
        const QDate firstDay(2024, 3, 1);
        std::mt19937 random(20240301);
        QList<Watch_Data> stream; // one more day in front for the first night
        for (int day = -1; day < kDays; ++day)
            appendDay(stream, QDateTime(firstDay.addDays(day), QTime(0, 0), zone).toMSecsSinceEpoch(), random);
        QList<Day> list;
        for (int day = 0; day < kDays; ++day) {
            Day entry;
            entry.midnight = QDateTime(firstDay.addDays(day), QTime(0, 0), zone).toMSecsSinceEpoch();
            const qint64 nightEnd = entry.midnight + kNightEndHour * kHourMs;
            entry.steps = dayFrom(stream, entry.midnight);
            entry.night = dayFrom(stream, nightEnd - kDayMs);
            list.append(entry);
        }
        return list;
    }();
    return days;
}

void BM_StepParseOneDay(benchmark::State &state)
{
    const Day &day = fiftyDays().first();
    for (auto _ : state)
        benchmark::DoNotOptimize(StepParse::parse(day.steps, day.midnight, kBody));
    state.SetItemsProcessed(state.iterations() * kMinutesPerDay);
}

void BM_SleepParseOneNight(benchmark::State &state)
{
    const Day &day = fiftyDays().first();
    const QTimeZone zone = benchZone();
    for (auto _ : state)
        benchmark::DoNotOptimize(SleepParse::parse(day.night, zone));
    state.SetItemsProcessed(state.iterations() * kMinutesPerDay);
}

void BM_ParseFiftyDays(benchmark::State &state)
{
    const QList<Day> &days = fiftyDays();
    const QTimeZone zone = benchZone();
    for (auto _ : state) {
        for (const Day &day : days) {
            benchmark::DoNotOptimize(StepParse::parse(day.steps, day.midnight, kBody));
            benchmark::DoNotOptimize(SleepParse::parse(day.night, zone));
        }
    }
    state.SetItemsProcessed(state.iterations() * kDays * 2 * kMinutesPerDay);
}

BENCHMARK(BM_StepParseOneDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SleepParseOneNight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseFiftyDays)->Unit(benchmark::kMillisecond);

// The console output, plus the figures per day and for the 50 days.
class DaysReporter : public benchmark::ConsoleReporter
{
public:
    DaysReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_ms[run.run_name.function_name] = run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond)
                    / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printSummary() const
    {
        const auto total = m_ms.find("BM_ParseFiftyDays");
        if (total == m_ms.end())
            return;
        std::printf("step and sleep parse of %d days of %d records: %.3f ms per day, %.2f ms in total"
                    " (target <= %.0f ms)%s\n",
                    kDays, kMinutesPerDay, total->second / kDays, total->second, kTargetMs,
                    total->second <= kTargetMs ? "" : "  ABOVE TARGET");
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    DaysReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
