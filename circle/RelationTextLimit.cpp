/*
 * Cuts text to at most `units` UTF-16 units without splitting a surrogate pair.
 */
#include "circle/RelationTextLimit.h"

QString RelationTextLimit::cut(const QString &text, int units)
{
    if (text.size() <= units)
        return text;
    int kept = units;
    // With units 10 and a high surrogate at index 9, kept drops to 9, so the pair's second half is
    // not orphaned.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept);
}
