#pragma once

#include <QtGlobal>

// A stretch of moment text: where it starts and how long it is, both in
// UTF-16 code units.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    bool operator==(const TextRange &) const = default;
};
