/*
 * Looks texts up through qtTrId, building the id from the key alone or from table, colon and key,
 * and falls back to the key when no installed translator knows the id.
 */
#include "platform/core/Localized.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace Localized {

QString text(const char *key)
{
    return text(QString::fromUtf8(key));
}

QString text(const QString &key)
{
    const QByteArray id = key.toUtf8();
    const QString found = qtTrId(id.constData());
    return found == key ? key : found;
}

QString text(const QString &key, const QString &table)
{
    if (table.isEmpty())
        return text(key);
    const QByteArray id = (table + QLatin1Char(':') + key).toUtf8();
    const QString found = qtTrId(id.constData());
    // qtTrId returns the id itself when it finds no translation, so "settings:Title" with no entry
    // gives "Title", not the prefixed id.
    return found == QString::fromUtf8(id) ? key : found;
}

void install(QCoreApplication *app)
{
    const QDir folder(QStringLiteral(":/i18n"));
    for (const QString &file : folder.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
        auto *translator = new QTranslator(app);
        if (translator->load(folder.filePath(file)))
            app->installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace Localized
