// Reads arbitrary bytes as the preferences file. A file that is no JSON
// object is moved aside whole and the values start empty; a readable file is
// left as it was. Whatever loads keeps its value and kind when it is saved
// and read again.
#include "FuzzRequire.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void checkRoundTrip(const QVariantMap &values, const QString &path)
{
    {
        UserDefaults written(path);
        for (auto it = values.begin(); it != values.end(); ++it)
            written.setObject(it.value(), it.key());
        require(written.synchronize());
    }
    UserDefaults reread(path);
    require(reread.dictionaryRepresentation() == values);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/pacelet-fuzz-XXXXXX")
                                                          : QDir::tempPath() + QStringLiteral("/pacelet-fuzz-XXXXXX"));
    static const bool quiet = [] {
        UserDefaults::setReporter([](const QString &) {});
        return true;
    }();
    (void)quiet;
    const QString path = dir.filePath(QStringLiteral("prefs.json"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    QVariantMap values;
    {
        UserDefaults defaults(path);
        values = defaults.dictionaryRepresentation();
        for (auto it = values.begin(); it != values.end(); ++it) {
            require(it.value().isValid());
            defaults.integerValueForKey(it.key());
            defaults.integerForKey(it.key());
            defaults.boolForKey(it.key());
            defaults.stringForKey(it.key());
        }
    }
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    require(files.size() == 1); // the file itself, or the damaged one moved aside
    require(contents(dir.filePath(files.first())) == bytes);
    const bool damaged = files.first() != QFileInfo(path).fileName();
    require(damaged == !QJsonDocument::fromJson(bytes).isObject());
    require(!damaged || values.isEmpty());

    QFile::remove(dir.filePath(files.first()));
    checkRoundTrip(values, path);
    QFile::remove(path);
    return 0;
}
