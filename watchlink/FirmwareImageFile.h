#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The downloaded firmware image: one file per model and version in the
// sandbox's tmp/ folder (kept to its owner), named "<model>_<version>.bin".
// Names are made only from a three-character model code of letters and
// digits and an unsigned decimal version without leading zeros, so nothing
// from the service or the wearable can point the file elsewhere.
class FirmwareImageFile
{
public:
    // The wearable takes at most 90 KiB; an empty image is no image.
    static constexpr qint64 kMaxBytes = 92160;

    // The file name, or none when the model or version is not of that form.
    static std::optional<QString> name(const QString &model, const QString &version);
    static bool isModel(const QString &model);
    static bool isVersion(const QString &version);
    // The folder the images live in, created owner-only when missing.
    static QString folder();
    static QString path(const QString &name);

    // Writes the image under a temporary name and renames it into place,
    // readable by the owner only; false when that fails (nothing replaced).
    static bool write(const QString &name, const QByteArray &image);
    // The image's bytes when the file exists and holds 1 to kMaxBytes bytes.
    enum class ReadError { None, Missing, BadSize, Unreadable };
    struct Read
    {
        QByteArray bytes;
        qint64 size = 0;
        ReadError error = ReadError::None;
    };
    static Read read(const QString &name);
};
