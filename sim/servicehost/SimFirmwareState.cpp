#include "sim/servicehost/SimFirmwareState.h"

#include <algorithm>

QByteArray SimFirmwareState::image(qint64 version, int size)
{
    QByteArray bytes;
    bytes.append(char((version >> 8) & 0xFF));
    bytes.append(char(version & 0xFF));
    // A body that is not all alike, so a piece served from the wrong offset
    // shows in the CRC.
    const QByteArray mark = QByteArrayLiteral("PACELET-FW");
    for (int i = 0; bytes.size() < size; ++i)
        bytes.append(i % 64 < mark.size() ? mark.at(i % 64) : char((i * 31 + 7) & 0xFF));
    return bytes.left(std::max(size, 0));
}

QString SimFirmwareState::path(const Release &release)
{
    return QStringLiteral("firmware/%1_%2.bin").arg(release.model).arg(release.version);
}
