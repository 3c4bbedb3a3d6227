#include "platform/core/Configuration.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace {

QMutex lock;
bool loaded = false;
QVariantMap fromFile;
QVariantMap shipped;

QVariantMap readJson(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

QVariant lookup(const QVariantMap &map, const QString &key)
{
    if (map.contains(key))
        return map.value(key);
    // "push.appKey" may also be written as {"push": {"appKey": ...}}.
    const int dot = key.indexOf(QLatin1Char('.'));
    if (dot > 0)
        return lookup(map.value(key.left(dot)).toMap(), key.mid(dot + 1));
    return {};
}

} // namespace

QString Configuration::environmentName(const QString &key)
{
    QString name = key.toUpper();
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("PACELET_") + name;
}

QString Configuration::value(const QString &key, const QString &fallback)
{
    const QByteArray env = environmentName(key).toUtf8();
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    QMutexLocker locker(&lock);
    if (!loaded) {
        fromFile = readJson(qEnvironmentVariable("PACELET_CONFIG"));
        shipped = readJson(QStringLiteral(":/config/pacelet.json"));
        loaded = true;
    }
    for (const QVariantMap *source : {&fromFile, &shipped}) {
        const QVariant found = lookup(*source, key);
        if (found.isValid())
            return found.toString();
    }
    return fallback;
}

void Configuration::reload()
{
    QMutexLocker locker(&lock);
    loaded = false;
}
