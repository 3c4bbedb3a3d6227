#pragma once

#include <QString>
#include <QVariantMap>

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
};
