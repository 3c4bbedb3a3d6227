#include "watchlink/FirmwareImageFile.h"

#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

std::optional<QString> FirmwareImageFile::name(const QString &model, const QString &version)
{
    if (!isModel(model) || !isVersion(version))
        return std::nullopt;
    return QStringLiteral("%1_%2.bin").arg(model, version);
}

bool FirmwareImageFile::isModel(const QString &model)
{
    // The whole text: "$" alone would also match before a final line feed.
    static const QRegularExpression modelForm(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{3}")));
    return modelForm.match(model).hasMatch();
}

bool FirmwareImageFile::isVersion(const QString &version)
{
    // At most nine digits: the value fits every integer the link compares it
    // with, and the offer and the pieces rebuild the same name from it.
    static const QRegularExpression versionForm(QRegularExpression::anchoredPattern(QStringLiteral("0|[1-9][0-9]{0,8}")));
    return versionForm.match(version).hasMatch();
}

QString FirmwareImageFile::folder()
{
    // Made again when something removed it since the start.
    const QString tmp = Sandbox::tmp();
    Sandbox::makePrivateFolder(tmp);
    return tmp;
}

QString FirmwareImageFile::path(const QString &name)
{
    return QDir(Sandbox::tmp()).filePath(name);
}

bool FirmwareImageFile::write(const QString &name, const QByteArray &image)
{
    QSaveFile file(QDir(folder()).filePath(name));
    if (!Sandbox::openPrivateFile(file))
        return false;
    if (file.write(image) != image.size())
        return false;
    return file.commit();
}

FirmwareImageFile::Read FirmwareImageFile::read(const QString &name)
{
    Read result;
    QFile file(path(name));
    if (!file.exists()) {
        result.error = ReadError::Missing;
        return result;
    }
    result.size = file.size();
    if (result.size < 1 || result.size > kMaxBytes) {
        result.error = ReadError::BadSize;
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = ReadError::Unreadable;
        return result;
    }
    result.bytes = file.read(kMaxBytes + 1);
    if (result.bytes.size() != result.size) {
        result.bytes.clear();
        result.error = ReadError::Unreadable;
    }
    return result;
}
