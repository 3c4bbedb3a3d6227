#pragma once

#include <QString>

// Length caps of the profile texts, in UTF-16 units. A cut never splits a
// character: when the last kept unit would be the first half of a surrogate
// pair, the pair goes.
class TextLengthCap
{
public:
    static QString cut(const QString &text, int units);
};
