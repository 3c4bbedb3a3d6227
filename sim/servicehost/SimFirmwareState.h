#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The firmware the simulated host publishes, one release per model code.
// A release's image carries its version in its first two bytes (big-endian),
// which is what the simulated band runs once it has taken the image.
class SimFirmwareState
{
public:
    struct Release
    {
        QString model;
        qint64 version = 0;
        QByteArray image;
        // Faults a test may pick: another CheckSum than the image's MD5, a
        // JSON null Url, the Version as text, another address than the
        // host's own.
        std::optional<QString> checkSum;
        bool nullUrl = false;
        bool versionAsText = false;
        std::optional<QString> url;
    };

    // The demo's image size.
    static constexpr int kDemoImageBytes = 16384;

    QHash<QString, Release> releases;

    // An image of `size` bytes (at least 2) for `version`.
    static QByteArray image(qint64 version, int size);
    // Where the host serves a release's image ("firmware/VT9_13.bin").
    static QString path(const Release &release);
};
