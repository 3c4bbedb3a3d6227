// Reads arbitrary bytes as the configuration file named by PACELET_CONFIG:
// either the file serves and its settings are looked up (flat and nested
// keys), or the start-up check names what is wrong with it.
#include "FuzzRequire.h"
#include "platform/core/Configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/pacelet-fuzz-XXXXXX")
                                                          : QDir::tempPath() + QStringLiteral("/pacelet-fuzz-XXXXXX"));
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("config.json"));
        qputenv("PACELET_CONFIG", file.toUtf8());
        return file;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    QString error;
    const auto settings = Configuration::parse(bytes, &error);
    require(settings.has_value() == error.isEmpty()); // exactly one of settings and a cause
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    Configuration::reload();
    require(Configuration::fileProblem().isEmpty() == settings.has_value());
    for (const char *key : {"serviceHost", "push.appKey", "a.b.c", ".", "a..b"})
        Configuration::value(QString::fromLatin1(key));
    return 0;
}
