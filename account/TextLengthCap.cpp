/*
 * Cuts a text to a unit count without leaving half a surrogate pair.
 */
#include "account/TextLengthCap.h"

QString TextLengthCap::cut(const QString &text, int units)
{
    if (text.size() <= units)
        return text;
    const int kept = (units > 0 && text.at(units - 1).isHighSurrogate()) ? units - 1 : units;
    return text.left(kept);
}
