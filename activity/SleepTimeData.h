#pragma once

// One point of a night's sleep curve. Nothing draws such a curve yet, so
// SleepData keeps an empty list of them.
struct SleepTimeData
{
    double timeIndex = 0;
    double sleepMinutes = 0;
    double deepSleepMinutes = 0;

    bool operator==(const SleepTimeData &) const = default;
};
