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
QString fileError; // why PACELET_CONFIG's file could not be used; empty when it could

// The settings of the file at `path`, or nothing with the cause in `error`.
std::optional<QVariantMap> readJson(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString cause;
    const auto settings = Configuration::parse(file.readAll(), &cause);
    if (!settings)
        *error = QStringLiteral("%1: %2").arg(path, cause);
    return settings;
}

QString configPath()
{
    return qEnvironmentVariable("PACELET_CONFIG");
}

// Reads the named file and the shipped settings once; `lock` is held.
void loadLocked()
{
    if (loaded)
        return;
    fileError.clear();
    fromFile = configPath().isEmpty() ? QVariantMap() : readJson(configPath(), &fileError).value_or(QVariantMap());
    QString ignored; // the shipped file is part of the build
    shipped = readJson(QStringLiteral(":/config/pacelet.json"), &ignored).value_or(QVariantMap());
    loaded = true;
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
    loadLocked(); // a file that cannot be used is reported at start-up by fileProblem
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

QString Configuration::fileProblem()
{
    QMutexLocker locker(&lock);
    loadLocked();
    return fileError.isEmpty() ? QString() : QStringLiteral("PACELET_CONFIG names ") + fileError;
}

std::optional<QVariantMap> Configuration::parse(const QByteArray &bytes, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object().toVariantMap();
}
