/*
 * Builds text descriptions for logging of widget trees and of nested variant maps and lists,
 * recursing through helpers that choose a format by variant type.
 */
#include "ui/DebugDescription.h"

#include <QWidget>

namespace {

// Maps and lists nest by recursion; any other value is written with QVariant::toString.
QString describe(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return DebugDescription::ofDictionary(value.toMap());
    case QMetaType::QVariantList:
        return DebugDescription::ofArray(value.toList());
    default:
        return value.toString();
    }
}

QString withoutLastComma(QString text)
{
    // Only the last comma in the whole text goes. Nested collections have already lost theirs, so
    // this is the one after the final entry: a list of 1 and 2 gives "[\n1,\n2\n]". An empty
    // collection has none.
    const int comma = text.lastIndexOf(QLatin1Char(','));
    if (comma >= 0)
        text.remove(comma, 1);
    return text;
}

QString frameText(const QWidget *view)
{
    const QRect g = view->geometry();
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

} // namespace

namespace DebugDescription {

QString ofView(const QWidget *view)
{
    const QString name = QString::fromLatin1(view->metaObject()->className()).remove(QLatin1Char('_'));
    QString text = QStringLiteral("<%1 frame=\"%2\">\n").arg(name, frameText(view));
    // Only QWidget children are described, in children() order; other child objects are skipped.
    for (const QObject *child : view->children()) {
        if (const auto *widget = qobject_cast<const QWidget *>(child))
            text += ofView(widget);
    }
    return text + QStringLiteral("</%1>\n").arg(name);
}

QString ofDictionary(const QVariantMap &dictionary)
{
    QString text = QStringLiteral("{\n");
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        text += QStringLiteral("\t%1 = %2,\n").arg(it.key(), describe(it.value()));
    return withoutLastComma(text + QStringLiteral("}"));
}

QString ofArray(const QVariantList &array)
{
    QString text = QStringLiteral("[\n");
    for (const QVariant &value : array)
        text += describe(value) + QStringLiteral(",\n");
    return withoutLastComma(text + QStringLiteral("]"));
}

} // namespace DebugDescription
