#pragma once

#include <QString>
#include <QtGlobal>

// One run of like step records of a day (walking or running), as the Home
// rows show it. Times are milliseconds since 1970.
struct StepSegment
{
    static inline const QString kRunLabel = QStringLiteral("run");
    static inline const QString kWalkLabel = QStringLiteral("walk");

    qint64 startTime = 0; // start of its first record, as stored
    qint64 endTime = 0;   // end of its last record, as stored
    QString stepType;     // kRunLabel or kWalkLabel
    qint64 steps = 0;
    qint64 time = 0;      // the records' durations added up, ms (gaps between them left out)
    qint64 calorie = 0;   // kcal, from the steps and the body weight

    bool isRun() const { return stepType == kRunLabel; }

    bool operator==(const StepSegment &) const = default;
};
