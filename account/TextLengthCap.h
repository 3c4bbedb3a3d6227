#pragma once

#include <QString>

// Length caps of the profile texts, in UTF-16 units. An edit that begins
// before the cap is taken whole (a paste may run past it); one that begins
// at the cap or later is refused and the text is cut to the cap. A cut
// never splits a character: when the last kept unit would be the first half
// of a surrogate pair, the pair goes.
class TextLengthCap
{
public:
    static QString cut(const QString &text, int units);
    // The text a field keeps after the user changed `before` into `after`.
    static QString afterEdit(const QString &before, const QString &after, int units);
    // Where the edit began: the length of the two texts' common start.
    static int editStart(const QString &before, const QString &after);
};
