#pragma once

#include "circle/TextRange.h"

#include <QString>

// One link found in the drawn moment text: its range and the text it
// covers. The range's written form, "{location, length}", is the item's key.
struct LinkRangeItem
{
    TextRange range;
    QString text;

    QString key() const;
    bool operator==(const LinkRangeItem &) const = default;
};
