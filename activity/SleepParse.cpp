/*
 * Runs one state machine over a window's records and reports at most one night. NightParse moves
 * from Searching to Asleep on a sleep start. A wake-up in the small hours makes it a
 * WakeCandidate, a new sleep start after that makes it Resumed, and a morning wake-up makes it
 * Finished. Minutes go to a committed side, or to a pending side while a candidate is open, and
 * fill decides whether pending joins the night. Deep minutes are counted once across overlapping
 * records through the list of every deep segment met.
 */
#include "activity/SleepParse.h"

#include "activity/LocalHourOfDay.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "store/WatchDataManager.h"
#include "watchlink/StepType.h"

namespace {

constexpr qint64 kMsPerMinute = 60000;

// A wake-up: activity of more than 40 s, a rest with more than 2 steps a
// minute over more than 10 minutes, or any record after more than 4 restless
// ones in a row.
constexpr qint64 kLongestLightMs = 40000;
constexpr qint64 kShortRestMs = 600000;
constexpr qint64 kWakingStepsPerMinute = 2;
constexpr qint64 kMostRestlessInARow = 4;
// Restless: a rest of up to 5 s without steps, or a longer one with no steps
// or more than 1 step a minute.
constexpr qint64 kBriefRestMs = 5000;
constexpr qint64 kRestlessStepsPerMinute = 1;
// Deep: a rest of more than 20 minutes with at most 2000 steps per 1500 s.
constexpr qint64 kDeepMinMs = 1200000;
constexpr qint64 kDeepRateMs = 1500000;
constexpr qint64 kDeepMaxSteps = 2000;
// Hours of the day by which a wake-up is judged.
constexpr int kIgnoredFromHour = 11;
constexpr int kIgnoredToHour = 19;
constexpr int kDiscardFromHour = 20; // through midnight to kDiscardToHour
constexpr int kDiscardToHour = 0;
constexpr int kMorningFromHour = 8;
constexpr int kMorningToHour = 10;
constexpr int kEarlyRiseFromHour = 5;
constexpr int kEarlyRiseToHour = 7;
constexpr qint64 kEarlyRiseSteps = 200;

bool isRest(const Watch_Data &record)
{
    return record.step_type == StepTypeRest || record.step_type == StepTypeRestAlt;
}

qint64 durationMs(const Watch_Data &record)
{
    return record.end_time - record.start_time;
}

// Rounds up: 60001 ms gives 2 minutes, and 0 gives 0.
qint64 ceilingMinutes(qint64 span)
{
    return (span + kMsPerMinute - 1) / kMsPerMinute;
}

bool isRestless(const Watch_Data &rest)
{
    const qint64 d = durationMs(rest);
    if (d <= kBriefRestMs)
        return rest.steps == 0;
    // The rate is an integer per minute: 3 steps in 120 s give 1, which is not restless, while 3
    // in 90 s give 2, which is.
    return rest.steps == 0 || rest.steps * kMsPerMinute / d > kRestlessStepsPerMinute;
}

bool isDeep(const Watch_Data &rest)
{
    const qint64 d = durationMs(rest);
    // The rate is scaled to 1500 s: 2400 steps over 30 minutes give 2400*1500000/1800000 = 2000,
    // still deep.
    return d > kDeepMinMs && rest.steps * kDeepRateMs / d <= kDeepMaxSteps;
}

// One pass over a night window's records.
class NightParse
{
public:
    explicit NightParse(const QTimeZone &zone)
        : m_hours(zone)
    {
    }

    void add(const Watch_Data &record);
    SleepData finish();

private:
    enum class Phase { Searching, Asleep, WakeCandidate, Resumed, Finished };

    // Minutes and segments of one side: committed to the night, or pending
    // while a wake-up may still end it.
    struct Side
    {
        qint64 deepMinutes = 0;
        qint64 walkMinutes = 0;
        QList<SleepDetailData> segments;
    };

    bool wakes(const Watch_Data &record) const;
    void startNight(const Watch_Data &record);
    void discardNight();
    void wakeCandidate(const Watch_Data &record);
    void count(const Watch_Data &record);
    void fill(qint64 endTime, bool withPending);

    LocalHourOfDay m_hours;
    Phase m_phase = Phase::Searching;
    // Counts restless or active records in a row; a quiet rest resets it, and a run above 4 makes
    // the next record a wake-up.
    qint64 m_restless = 0;
    qint64 m_nightStart = 0;
    qint64 m_committedEnd = 0;
    qint64 m_pendingEnd = 0;
    Side m_committed;
    Side m_pending;
    // Every deep segment met in this pass, so that overlapping records are not
    // counted twice.
    QList<SleepDetailData> m_allDeep;
    SleepData m_result;
};

void NightParse::add(const Watch_Data &record)
{
    // The hour is taken from the record's end; records ending 11:00 to 19:59 neither start, extend
    // nor end a night.
    const int hour = m_hours.hourOf(record.end_time);
    if (hour >= kIgnoredFromHour && hour <= kIgnoredToHour)
        return;
    switch (m_phase) {
    case Phase::Searching:
        // The record that starts a night is not counted itself; only its start and end mark the
        // night.
        if (SleepParse::checkSleepStart(record))
            startNight(record);
        return;
    case Phase::Finished:
        return;
    case Phase::WakeCandidate:
        // After resuming, the same record is still judged below like any other.
        if (SleepParse::checkSleepStart(record))
            m_phase = Phase::Resumed;
        break;
    case Phase::Asleep:
    case Phase::Resumed:
        break;
    }

    if (!wakes(record)) {
        count(record);
        return;
    }
    // A wake-up at 20:00 to 00:59 discards the night and searches again, so a later sleep start
    // can begin a new one.
    if (hour >= kDiscardFromHour || hour == kDiscardToHour) {
        discardNight();
    } else if ((hour >= kMorningFromHour && hour <= kMorningToHour)
               || (!isRest(record) && record.steps > kEarlyRiseSteps && hour >= kEarlyRiseFromHour
                   && hour <= kEarlyRiseToHour)) {
        // The end depends on the phase: Asleep ends at this record's start, WakeCandidate at the
        // candidate's start without pending minutes, and Resumed at this record's start with them.
        switch (m_phase) {
        case Phase::Asleep: fill(record.start_time, false); break;
        case Phase::WakeCandidate: fill(m_committedEnd, false); break;
        default: fill(record.start_time, true); break;
        }
        m_phase = Phase::Finished;
    } else {
        // Left here are 01:00 to 07:59 without an early-rise walk, and these make the record a
        // candidate end.
        wakeCandidate(record);
    }
}

SleepData NightParse::finish()
{
    // A window that runs out mid-night reports the night as if it ended there; Searching leaves
    // the default result and Finished keeps the one already filled.
    switch (m_phase) {
    case Phase::Asleep:
    case Phase::WakeCandidate:
        fill(m_committedEnd, false);
        break;
    case Phase::Resumed:
        fill(m_pendingEnd, true);
        break;
    case Phase::Searching:
    case Phase::Finished:
        break;
    }
    return m_result;
}

bool NightParse::wakes(const Watch_Data &record) const
{
    // Checked first: after a run of more than 4, any record wakes, whatever its kind.
    if (m_restless > kMostRestlessInARow)
        return true;
    const qint64 d = durationMs(record);
    if (!isRest(record))
        return d > kLongestLightMs;
    // A rest wakes only past 10 minutes with more than 2 steps a minute: 30 steps in 11 minutes
    // give 30*60000/660000 = 2, which does not wake.
    return d > kShortRestMs && record.steps * kMsPerMinute / d > kWakingStepsPerMinute;
}

void NightParse::startNight(const Watch_Data &record)
{
    m_nightStart = record.start_time;
    m_committedEnd = record.end_time;
    m_restless = 0;
    m_committed = Side();
    m_pending = Side();
    m_phase = Phase::Asleep;
}

void NightParse::discardNight()
{
    // The discarded night's segments go with it, so that the reported
    // segments all lie within the reported night.
    m_nightStart = m_committedEnd = m_pendingEnd = 0;
    m_restless = 0;
    m_committed = Side();
    m_pending = Side();
    m_phase = Phase::Searching;
}

void NightParse::wakeCandidate(const Watch_Data &record)
{
    // Only from Asleep or Resumed do both ends move to the waking record's start; a further
    // wake-up while already a candidate keeps the first end but drops what was pending since.
    if (m_phase == Phase::Asleep || m_phase == Phase::Resumed)
        m_committedEnd = m_pendingEnd = record.start_time;
    m_pending = Side();
    m_restless = 0;
    m_phase = Phase::WakeCandidate;
}

void NightParse::count(const Watch_Data &record)
{
    // While a candidate is open, minutes go to the pending side; in Asleep and Resumed they go to
    // the committed side.
    Side &side = m_phase == Phase::WakeCandidate ? m_pending : m_committed;
    if (!isRest(record)) {
        ++m_restless;
        // Activity inside the night adds walk minutes, a light segment and one to the restless
        // run.
        side.walkMinutes += ceilingMinutes(durationMs(record));
        side.segments.append({record.start_time, record.end_time, SleepTypeLight});
    } else if (isRestless(record)) {
        ++m_restless;
    } else {
        if (isDeep(record)) {
            const SleepDetailData deep{record.start_time, record.end_time, SleepTypeDeep};
            // Only the minutes that no earlier deep segment covers are added, but the whole
            // segment is remembered and listed.
            side.deepMinutes += SleepParse::getDeepSleepMinutes(m_allDeep, deep);
            m_allDeep.append(deep);
            side.segments.append(deep);
        }
        m_restless = 0;
    }
    (m_phase == Phase::Asleep ? m_committedEnd : m_pendingEnd) = record.end_time;
}

void NightParse::fill(qint64 endTime, bool withPending)
{
    m_result.startTime = m_nightStart;
    m_result.endTime = endTime;
    m_result.deepMinutes = double(m_committed.deepMinutes + (withPending ? m_pending.deepMinutes : 0));
    m_result.walkMinutes = double(m_committed.walkMinutes + (withPending ? m_pending.walkMinutes : 0));
    m_result.sleepDetailDataArray = m_committed.segments;
    if (withPending)
        m_result.sleepDetailDataArray += m_pending.segments;
    // Sleep minutes span the whole night from its start, rounded up, whichever sides are counted.
    m_result.sleepMinutes = double(ceilingMinutes(endTime - m_nightStart));
}

} // namespace

bool SleepParse::checkSleepStart(const Watch_Data &record)
{
    const qint64 d = durationMs(record);
    // The rate is an integer per 10 minutes: 40 steps over 100 minutes give 40*600000/6000000 = 4,
    // below 5, so this is a start.
    return isRest(record) && d > kSleepStartMinMs && record.steps != 0
        && record.steps * kSleepStartRateMs / d < kSleepStartMaxSteps && d < kSleepStartMaxMs;
}

qint32 SleepParse::getDeepSleepMinutes(const QList<SleepDetailData> &deepSegments, const SleepDetailData &segment)
{
    const qint64 s0 = segment.startTime;
    const qint64 e0 = segment.endTime;
    // Starts at the full length and settles on the first earlier segment that overlaps or touches;
    // segments wholly apart are skipped.
    qint64 uncovered = e0 - s0;
    for (const SleepDetailData &earlier : deepSegments) {
        const qint64 s1 = earlier.startTime;
        const qint64 e1 = earlier.endTime;
        if (s1 <= s0 && e1 >= e0) {
            uncovered = 0;
        } else if (s0 <= s1 && e0 >= e1) {
            // The segment encloses the earlier one, so both uncovered ends count: 0 to 60 minutes
            // around 20 to 30 minutes leaves 50.
            uncovered = (s1 - s0) + (e0 - e1);
        } else if (s1 <= s0 && s0 <= e1 && e1 <= e0) {
            uncovered = e0 - e1;
        } else if (s0 <= s1 && s1 <= e0 && e0 <= e1) {
            uncovered = s1 - s0;
        } else {
            continue;
        }
        break;
    }
    // Truncated to whole minutes: 90 s uncovered gives 1.
    return uncovered < 0 ? 0 : qint32(uncovered / kMsPerMinute);
}

SleepData SleepParse::parse(const QList<Watch_Data> &records, const QTimeZone &zone)
{
    // A fresh NightParse per call, so the offset cache and the deep-segment list start empty.
    NightParse night(zone);
    for (const Watch_Data &record : records)
        night.add(record);
    return night.finish();
}

SleepData SleepParse::parseSleepWithStartTime(qint64 startTime, qint64 endTime)
{
    // Reads records only for the device stored as the last watch.
    const QString mac = UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
    const QList<Watch_Data> records
        = WatchDataManager::sharedInstanse().selectDataWithStartTime(startTime, endTime, mac);
    return parse(records, Clock::now().timeZone());
}
