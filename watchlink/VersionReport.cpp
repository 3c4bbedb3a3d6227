/*
 * Parses the version packet after the shared type and size check. It reads a signed big-endian
 * version from bytes 2 and 3, and keeps the three model bytes both raw and, when they are valid,
 * as text.
 */
#include "watchlink/VersionReport.h"

#include "watchlink/WatchBytes.h"
#include "watchlink/WatchDataPacket.h"

#include <QStringDecoder>

namespace {
constexpr qsizetype ModelOffset = 4;
constexpr qsizetype ModelLength = 3;
}

WatchResult<VersionReport> VersionReport::parse(QByteArrayView packet)
{
    if (auto error = WatchDataPacket::check(packet, WatchDataVersionReport, Size))
        return *error;
    VersionReport report;
    report.firmwareVersion = WatchBytes::s16(packet, 2);
    report.modelBytes = packet.sliced(ModelOffset, ModelLength).toByteArray();
    // Stateless, so each report decodes on its own; hasError then turns invalid bytes into an
    // empty model code.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(report.modelBytes);
    if (!decoder.hasError())
        report.modelCode = text;
    return report;
}
