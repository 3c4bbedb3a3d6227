#pragma once

#include "activity/StepSegment.h"

#include <QList>

// One day's step figures: totals of walking and running with their
// estimated distances and calories, and the day's segments in time order.
// Field names follow the keys the Home page and the reports read.
struct DayStepSummary
{
    double distance = 0;     // km, walking and running
    double runDistance = 0;  // km
    double walkDistance = 0; // km
    qint64 calory = 0;       // kcal, walking and running
    qint64 runCalory = 0;
    qint64 walkCalory = 0;
    qint64 walk_steps = 0;
    qint64 walk_time = 0;    // whole seconds
    qint64 run_time = 0;     // whole seconds
    qint64 run_steps = 0;
    qint64 start_time = 0;   // the window start the day was parsed from, ms
    QList<StepSegment> stepDetailArr; // segments of 200 steps or more, oldest first

    qint64 totalSteps() const { return walk_steps + run_steps; }

    bool operator==(const DayStepSummary &) const = default;
};
