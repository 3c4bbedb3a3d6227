// The Home pages' refresh after a sync with 50 stored days of 1440 records:
// the sync stored 40 new records of today, the refresh looks at every day's
// figures again (as reloading the 50 day tables does). Beside it, parsing
// today alone (steps, sleep and average), which is all a refresh after a sync
// of today's records needs. Prints how many times longer the refresh takes.

#include "activity/HomeDayCache.h"
#include "activity/HomeDayFigures.h"
#include "app/PreferenceKeys.h"
#include "bench/RatioReporter.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "store/WatchDataManager.h"
#include "watchlink/StepType.h"

#include <QTimeZone>

namespace {

constexpr int kDays = 50;
constexpr int kMinutesPerDay = 1440;
constexpr int kSyncRecords = 40;
constexpr qint64 kSecondMs = 1000;
constexpr qint64 kMinuteMs = 60 * kSecondMs;
const QString kMac = QStringLiteral("F4A1B2C3D4E5");

QDateTime now()
{
    return QDateTime(QDate(2024, 4, 19), QTime(23, 0), QTimeZone(8 * 3600));
}

Watch_Data record(qint64 start, qint64 end, int i)
{
    const qint64 type = i % 7 == 0 ? StepTypeRest : (i % 5 == 0 ? StepTypeRun : StepTypeWalk);
    return Watch_Data{start, end, 20 + i % 80, type, 0, kMac};
}

// The stored days: one record a minute, today's only until 11:00 so that the
// syncs of the run have room after it.
void storeFiftyDays()
{
    Clock::setFixed(now());
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(kMac, PreferenceKeys::LastWatch);
    defaults.setInteger(170, PreferenceKeys::Height);
    defaults.setInteger(65, PreferenceKeys::Weight);
    QList<Watch_Data> records;
    for (int back = kDays - 1; back >= 0; --back) {
        const qint64 midnight = HomeDayFigures::midnightMs(HomeDayFigures::day(back));
        const int minutes = back == 0 ? 11 * 60 : kMinutesPerDay;
        for (int m = 0; m < minutes; ++m)
            records.append(record(midnight + m * kMinuteMs, midnight + (m + 1) * kMinuteMs, m));
    }
    WatchDataManager::sharedInstanse().insertCoreData(records);
}

// The records of the next sync: seconds of today after 11:00, new each time.
QList<Watch_Data> nextSync()
{
    static qint64 next = HomeDayFigures::midnightMs(HomeDayFigures::day(0)) + 11 * 60 * kMinuteMs;
    QList<Watch_Data> records;
    for (int i = 0; i < kSyncRecords; ++i, next += kSecondMs)
        records.append(record(next, next + kSecondMs, i));
    return records;
}

void BM_RefreshAfterSync(benchmark::State &state)
{
    storeFiftyDays();
    HomeDayCache cache;
    for (int back = 0; back < kDays; ++back)
        cache.figures(HomeDayFigures::day(back));
    WatchDataManager &store = WatchDataManager::sharedInstanse();
    for (auto _ : state) {
        state.PauseTiming();
        store.insertCoreData(nextSync());
        state.ResumeTiming();
        cache.refresh();
        for (int back = 0; back < kDays; ++back)
            benchmark::DoNotOptimize(cache.figures(HomeDayFigures::day(back)).steps.totalSteps());
    }
}

void BM_ParseToday(benchmark::State &state)
{
    storeFiftyDays();
    const QDate today = HomeDayFigures::day(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(HomeDayFigures::steps(today).totalSteps());
        benchmark::DoNotOptimize(HomeDayFigures::sleep(today));
        benchmark::DoNotOptimize(HomeDayFigures::averageSteps(today));
    }
}

BENCHMARK(BM_RefreshAfterSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseToday)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_RefreshAfterSync", "BM_ParseToday",
                           "Home refresh after a sync with 50 stored days / parsing today alone");
    return runBenchmarksWithRatio(argc, argv, reporter, [] { WatchDataManager::resetForTesting(); });
}
