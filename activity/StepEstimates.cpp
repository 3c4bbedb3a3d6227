/*
 * Integer estimates of distance and calories from steps.
 */
#include "activity/StepEstimates.h"

qint64 StepEstimates::distanceMetres(qint64 heightCm, qint64 steps, bool running)
{
    // At 170 cm, 10000 walking steps give 6500 m.
    return heightCm * steps * (running ? kRunStrideFactor : kWalkStrideFactor) / kStrideDivisor;
}

qint64 StepEstimates::calories(qint64 steps, qint64 weightKg, bool running)
{
    return steps * weightKg / (running ? kRunStepsPerKcalKg : kWalkStepsPerKcalKg);
}
