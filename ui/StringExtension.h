#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Text measurement of the pages and widgets.
namespace StringExtension {

// The size of the text drawn with `font`, wrapped at words within
// `maxSize` (an unbounded side is a large value), measured from the first
// line's top.
QSizeF sizeWithFont(const QString &text, const QFont &font, const QSizeF &maxSize);

} // namespace StringExtension
