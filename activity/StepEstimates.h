#pragma once

#include <QtGlobal>

// Distance and calories estimated from steps, the same for a day's totals and
// for one segment. Integer arithmetic in 64 bits, truncating toward zero.
class StepEstimates
{
public:
    // Stride: 0.86 m running and 0.65 m walking at a height of 170 cm,
    // proportional to the height.
    static constexpr qint64 kRunStrideFactor = 86;
    static constexpr qint64 kWalkStrideFactor = 65;
    static constexpr qint64 kStrideDivisor = 17000;
    // Steps per kcal for each kilogram of body weight.
    static constexpr qint64 kRunStepsPerKcalKg = 1080;
    static constexpr qint64 kWalkStepsPerKcalKg = 2040;

    static qint64 distanceMetres(qint64 heightCm, qint64 steps, bool running);
    static qint64 calories(qint64 steps, qint64 weightKg, bool running);
};
