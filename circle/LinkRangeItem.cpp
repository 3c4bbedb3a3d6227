/*
 * Writes a link's range as its key.
 */
#include "circle/LinkRangeItem.h"

QString LinkRangeItem::key() const
{
    // Example: location 4, length 11 gives "{4, 11}".
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}
