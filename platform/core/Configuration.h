#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// Deployment settings: service addresses and the identifiers, keys and
// secrets of outside services. Never literals in code. Looked up in order:
// the environment (PACELET_ plus the key in upper case, dots as
// underscores: "push.appKey" -> PACELET_PUSH_APPKEY), the JSON file named by
// PACELET_CONFIG, then the defaults shipped in the app's resources.
class Configuration
{
public:
    static QString value(const QString &key, const QString &fallback = QString());
    static QString environmentName(const QString &key);
    // Forget the files read so far (tests change PACELET_CONFIG).
    static void reload();

    // Why the file named by PACELET_CONFIG cannot serve (missing, unreadable,
    // not JSON, not an object); empty when it can or none is named. The app
    // stops on it rather than run with settings nobody meant.
    static QString fileProblem();
    // The settings in a configuration file's bytes: a JSON object, or nothing
    // with the cause in `error`.
    static std::optional<QVariantMap> parse(const QByteArray &bytes, QString *error);
};
