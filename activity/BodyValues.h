#pragma once

#include <QtGlobal>

// The user's height and weight, from which distances and calories are
// estimated. Both are 0 when the preferences hold none.
struct BodyValues
{
    qint64 heightCm = 0;
    qint64 weightKg = 0;

    // The Height and Weight preferences as they are now.
    static BodyValues fromUserDefaults();

    bool operator==(const BodyValues &) const = default;
};
