/*
 * Turns day and segment figures into the Home rows' display strings. Numbers are formatted with
 * fixed decimals, and a missing or non-positive input gives an empty or placeholder text instead
 * of a zero. Distance estimates come from StepEstimates, and words come from the localized
 * strings.
 */
#include "activity/HomeRowTexts.h"

#include "activity/StepEstimates.h"
#include "platform/core/Localized.h"

#include <QDateTime>

namespace {

constexpr double kMinutesPerHour = 60.0;
constexpr double kMetresPerKm = 1000.0;
constexpr double kMsPerHour = 60 * 60 * 1000;
constexpr qint64 kMsPerMinute = 60000;
constexpr qint64 kMsPerSecond = 1000;
constexpr int kLastZeroPaddedMinute = 9;

// "<minutes>' <seconds>''", seconds not padded.
QString minutesAndSeconds(qint64 ms)
{
    // 125,500 ms gives "2' 5''".
    return QStringLiteral("%1' %2''").arg(ms / kMsPerMinute).arg(ms % kMsPerMinute / kMsPerSecond);
}

} // namespace

QStringList HomeRowTexts::stepDigits(qint64 totalSteps)
{
    // 12,345 gives "1","2","3","4","5". From 100,000 up, the first element holds more than one
    // digit (123,456 gives "12").
    return {QString::number(totalSteps / 10000), QString::number(totalSteps % 10000 / 1000),
            QString::number(totalSteps % 1000 / 100), QString::number(totalSteps % 100 / 10),
            QString::number(totalSteps % 10)};
}

QString HomeRowTexts::kilometresText(double km)
{
    return QString::asprintf("%0.2f", km);
}

QString HomeRowTexts::calorieText(qint64 kcal)
{
    return QString::number(kcal);
}

QString HomeRowTexts::averageStepsText(std::optional<qint64> averageSteps)
{
    // No stored average shows kNoAverage, while an average of exactly 0 shows nothing.
    if (!averageSteps)
        return kNoAverage;
    return *averageSteps != 0 ? QString::number(*averageSteps) : QString();
}

QString HomeRowTexts::sleepHoursText(const SleepData &sleep)
{
    // Walking minutes within the night are taken off the sleep. A result of zero or less shows
    // nothing.
    const double hours = (sleep.sleepMinutes - sleep.walkMinutes) / kMinutesPerHour;
    return hours > 0 ? QString::asprintf("%0.1f", hours) : QString();
}

QString HomeRowTexts::deepSleepText(double deepHours)
{
    return QStringLiteral("%1 %2 %3")
        .arg(Localized::text("depthWord"), QString::asprintf("%0.1f", deepHours), Localized::text("hourWord"));
}

QString HomeRowTexts::deepSleepText(const SleepData &sleep)
{
    const double hours = sleep.deepMinutes / kMinutesPerHour;
    return hours > 0 ? deepSleepText(hours) : QString();
}

QString HomeRowTexts::clockText(qint64 ms, const QTimeZone &zone)
{
    // The hour is not padded, while a minute of 0–9 gets a "0" in front: 9:05.
    const QTime time = QDateTime::fromSecsSinceEpoch(ms / kMsPerSecond, zone).time();
    return QStringLiteral("%1:%2%3")
        .arg(time.hour())
        .arg(time.minute() <= kLastZeroPaddedMinute ? QStringLiteral("0") : QString())
        .arg(time.minute());
}

QString HomeRowTexts::segmentCalorieText(const StepSegment &segment)
{
    return QStringLiteral("%1 %2").arg(segment.calorie).arg(Localized::text("kilocalorie"));
}

QString HomeRowTexts::segmentStepsText(const StepSegment &segment)
{
    return QStringLiteral("%1 %2").arg(segment.steps).arg(Localized::text("stepWord"));
}

QString HomeRowTexts::segmentTypeText(const StepSegment &segment)
{
    return Localized::text(segment.isRun() ? "runWord" : "walkWord");
}

double HomeRowTexts::segmentKilometres(const StepSegment &segment, qint64 heightCm)
{
    return StepEstimates::distanceMetres(heightCm, segment.steps, segment.isRun()) / kMetresPerKm;
}

QString HomeRowTexts::speedText(double km, qint64 timeMs)
{
    if (timeMs <= 0)
        return kNoValue;
    // km/h is km × 3,600,000 / ms: 1.5 km in 900,000 ms gives "6.00". The value passes through
    // float before formatting.
    const float speed = float(km * kMsPerHour / double(timeMs));
    return QString::asprintf("%0.2f", double(speed));
}

QString HomeRowTexts::paceText(double km, qint64 timeMs)
{
    if (km <= 0 || timeMs <= 0)
        return kNoValue;
    // Ms per km: 2 km in 720,000 ms gives 360,000, shown as "6' 0''".
    return minutesAndSeconds(qint64(double(timeMs) / km));
}

QString HomeRowTexts::durationText(const StepSegment &segment)
{
    // A segment without a positive span shows kNoDuration; otherwise the stored `time` is shown,
    // not endTime − startTime.
    if (segment.startTime >= segment.endTime)
        return kNoDuration;
    return QStringLiteral("%1 %2").arg(Localized::text("spendTime"), minutesAndSeconds(segment.time));
}

QString HomeRowTexts::backgroundImageName(quint32 random)
{
    // Gives a number from 1 to kBackgroundCount for any random value.
    return QStringLiteral("home_bg%1_.img.jpg").arg(random % kBackgroundCount + 1);
}
