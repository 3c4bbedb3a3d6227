/*
 * Measures word-wrapped text with Qt's font metrics and caps the result at the given bounds.
 */
#include "ui/StringExtension.h"

#include <QFontMetricsF>

namespace StringExtension {

QSizeF sizeWithFont(const QString &text, const QFont &font, const QSizeF &maxSize)
{
    // Empty text gives 0 by 0 without measuring.
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    const QRectF bounds(0, 0, maxSize.width(), maxSize.height());
    const QSizeF size = metrics.boundingRect(bounds, Qt::TextWordWrap, text).size();
    return size.boundedTo(maxSize);
}

} // namespace StringExtension
