/*
 * Reduces one window's step records to a DayStepSummary in a single pass. Each record is screened
 * by countsNowhere, then adds its duration in whole seconds to the run or walk totals. If it has
 * steps, it either extends the last segment or opens a new one after the previous segment is
 * checked for length. Distances and calories are derived last from the totals, through
 * StepEstimates and the body values. parseStepsWithStartTime feeds it the stored records of the
 * device named in the preferences.
 */
#include "activity/StepParse.h"

#include "activity/StepEstimates.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/WatchDataManager.h"
#include "watchlink/StepType.h"

#include <optional>

namespace {

constexpr double kMetresPerKm = 1000.0;
constexpr qint64 kMsPerSecond = 1000;

// Rest and skipped types are excluded on their type alone; any other type is excluded only when
// its start or end lies before the store's floor.
bool countsNowhere(const Watch_Data &record)
{
    switch (record.step_type) {
    case StepTypeRest:
    case StepTypeRestAlt:
    case StepTypeSkipped:
        return true;
    default:
        return record.start_time < WatchDataManager::StepTimeFloor
            || record.end_time < WatchDataManager::StepTimeFloor;
    }
}

bool isWalkingType(qint64 type)
{
    return type == StepTypeWalk || type == StepTypeWalkAlt;
}

// A record whose end does not follow its start adds no time, in the totals
// and in a segment alike.
qint64 durationMs(const Watch_Data &record)
{
    return record.end_time > record.start_time ? record.end_time - record.start_time : 0;
}

// Only StepTypeRun gives a run segment and the running calorie formula; every other type reaching
// here is labelled walk.
StepSegment openSegment(const Watch_Data &record, const BodyValues &body)
{
    const bool running = record.step_type == StepTypeRun;
    StepSegment segment;
    segment.startTime = record.start_time;
    segment.endTime = record.end_time;
    segment.stepType = running ? StepSegment::kRunLabel : StepSegment::kWalkLabel;
    segment.steps = record.steps;
    segment.time = durationMs(record);
    segment.calorie = StepEstimates::calories(record.steps, body.weightKg, running);
    return segment;
}

// The start time stays that of the first record. Calories are recomputed from the accumulated
// steps rather than summed per record; joining needs an equal type, so the run flag matches the
// segment's.
void extendSegment(StepSegment &segment, const Watch_Data &record, const BodyValues &body)
{
    segment.endTime = record.end_time;
    segment.steps += record.steps;
    segment.calorie = StepEstimates::calories(segment.steps, body.weightKg, record.step_type == StepTypeRun);
    segment.time += durationMs(record);
}

// Only the last segment is checked, so this must run before each append and once after the loop.
void dropLastIfShort(QList<StepSegment> &segments)
{
    if (!segments.isEmpty() && segments.last().steps < StepParse::kMinSegmentSteps)
        segments.removeLast();
}

} // namespace

DayStepSummary StepParse::parse(const QList<Watch_Data> &records, qint64 windowStart, const BodyValues &body)
{
    DayStepSummary day;
    day.start_time = windowStart;
    // Type and end of the last record with steps; records without steps
    // neither join nor split segments.
    std::optional<qint64> lastType;
    qint64 lastEnd = 0;

    for (const Watch_Data &record : records) {
        if (countsNowhere(record))
            continue;
        // Integer division truncates: a 1999 ms record adds 1 second, a 999 ms one adds none,
        // while segment time keeps full milliseconds.
        const qint64 seconds = durationMs(record) / kMsPerSecond;
        if (record.step_type == StepTypeRun) {
            day.run_steps += record.steps;
            day.run_time += seconds;
        } else if (isWalkingType(record.step_type)) {
            day.walk_steps += record.steps;
            day.walk_time += seconds;
        }

        // A record without steps has already added its duration to the totals but leaves lastType
        // and lastEnd unchanged.
        if (record.steps < 1)
            continue;
        // With a walk ending at 1000000, a walk starting at 1060000 joins (gap 60000); one
        // starting at 1000000 or earlier, or at 1120000, opens a new segment. The first record
        // always opens one, since lastType is empty.
        const bool joins = lastType == record.step_type && record.start_time > lastEnd
            && record.start_time - lastEnd < kMergeGapMs;
        if (joins) {
            extendSegment(day.stepDetailArr.last(), record, body);
        } else {
            dropLastIfShort(day.stepDetailArr);
            day.stepDetailArr.append(openSegment(record, body));
        }
        lastType = record.step_type;
        lastEnd = record.end_time;
    }
    dropLastIfShort(day.stepDetailArr);

    // Distances come back as whole metres; the day's distance uses the summed metres, so it equals
    // run plus walk before the floating division.
    const qint64 runMetres = StepEstimates::distanceMetres(body.heightCm, day.run_steps, true);
    const qint64 walkMetres = StepEstimates::distanceMetres(body.heightCm, day.walk_steps, false);
    day.runDistance = runMetres / kMetresPerKm;
    day.walkDistance = walkMetres / kMetresPerKm;
    day.distance = (runMetres + walkMetres) / kMetresPerKm;
    day.runCalory = StepEstimates::calories(day.run_steps, body.weightKg, true);
    day.walkCalory = StepEstimates::calories(day.walk_steps, body.weightKg, false);
    day.calory = day.runCalory + day.walkCalory;
    return day;
}

DayStepSummary StepParse::parseStepsWithStartTime(qint64 startTime, qint64 endTime)
{
    const QString mac = UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
    const QList<Watch_Data> records
        = WatchDataManager::sharedInstanse().selectDataWithStartTime(startTime, endTime, mac);
    return parse(records, startTime, BodyValues::fromUserDefaults());
}
