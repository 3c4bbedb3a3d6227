#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class QWidget;

// Readable descriptions of views, dictionaries and arrays for log lines.
namespace DebugDescription {

// "<Class frame="{{x, y}, {w, h}}">" and a line break, the same for each
// child in order, then "</Class>" and a line break; "_" dropped from names.
QString ofView(const QWidget *view);
// "{\n", a line "\tkey = value,\n" per entry, "}" — the last comma removed.
QString ofDictionary(const QVariantMap &dictionary);
// "[\n", a line "value,\n" per element, "]" — the last comma removed.
QString ofArray(const QVariantList &array);

} // namespace DebugDescription
