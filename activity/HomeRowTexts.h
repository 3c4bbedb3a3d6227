#pragma once

#include "activity/SleepData.h"
#include "activity/StepSegment.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The texts of the Home tab's rows, built from the parses' records. Texts
// that a row shows only for a value above 0 come back empty otherwise, so the
// row keeps its own initial text.
class HomeRowTexts
{
public:
    static constexpr int kDigitCount = 5;
    // Shown for a speed or pace that a zero duration or distance leaves
    // without a value.
    static inline const QString kNoValue = QStringLiteral("--");
    // A segment whose end does not follow its start shows this duration.
    static inline const QString kNoDuration = QStringLiteral("历时0' 00''");
    static constexpr int kBackgroundCount = 14;

    // The five step digits, highest first; the first holds everything above
    // the thousands (123456 gives "12", "3", "4", "5", "6").
    static QStringList stepDigits(qint64 totalSteps);
    static QString kilometresText(double km); // two decimals
    static QString calorieText(qint64 kcal);
    // Empty for 0 (the cell keeps its own text); a dash while no day rank
    // of the week is stored, so a missing week never reads as 0 steps.
    static inline const QString kNoAverage = QStringLiteral("-");
    static QString averageStepsText(std::optional<qint64> averageSteps);
    // Hours of sleep less the minutes of activity in it, one decimal; empty
    // when not above 0.
    static QString sleepHoursText(const SleepData &sleep);
    // "<depthWord> 7.5 <hourWord>"; deepSleepText(SleepData) is empty when
    // there is no deep sleep.
    static QString deepSleepText(double deepHours);
    static QString deepSleepText(const SleepData &sleep);

    // The time of day of an instant without a leading zero on the hour: 7:05, 13:45, 0:00.
    static QString clockText(qint64 ms, const QTimeZone &zone);
    static QString segmentCalorieText(const StepSegment &segment);
    static QString segmentStepsText(const StepSegment &segment);
    static QString segmentTypeText(const StepSegment &segment);
    static double segmentKilometres(const StepSegment &segment, qint64 heightCm);
    // km/h with two decimals.
    static QString speedText(double km, qint64 timeMs);
    // Minutes and seconds per km: 11' 37''.
    static QString paceText(double km, qint64 timeMs);
    static QString durationText(const StepSegment &segment);
    // One of the backgrounds home_bg1_.img.jpg to home_bg14_.img.jpg, picked by `random`.
    static QString backgroundImageName(quint32 random);
};
