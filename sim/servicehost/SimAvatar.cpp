/*
 * Builds an uncompressed PNG by hand. png draws each row as a filter byte followed by RGB pixels.
 * zlibStored wraps these bytes in stored deflate blocks with an Adler-32 trailer. chunk frames the
 * header, the image data and the end marker, each with its length and a CRC-32.
 */
#include "sim/servicehost/SimAvatar.h"

#include <QtEndian>

#include <array>

namespace {

quint32 crc32(const QByteArray &data)
{
    // The table is filled once, on the first call, as a static local.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type) + data;
    // The length counts only the data, while the CRC also covers the four type bytes.
    return be32(quint32(data.size())) + body + be32(crc32(body));
}

// A zlib stream of stored blocks (no compression), with its Adler-32.
QByteArray zlibStored(const QByteArray &raw)
{
    QByteArray out("\x78\x01", 2);
    constexpr int kBlock = 65535;
    // A stored block holds at most 65535 bytes, the largest 16-bit length. The `at == 0` case lets
    // empty input still produce one final, empty block.
    for (qsizetype at = 0; at < raw.size() || at == 0; at += kBlock) {
        const QByteArray part = raw.mid(at, kBlock);
        const bool last = at + kBlock >= raw.size();
        out.append(char(last ? 1 : 0));
        const quint16 len = quint16(part.size());
        out.append(char(len & 0xFF)).append(char(len >> 8));
        // LEN is followed by its ones' complement NLEN. Both are little-endian, unlike the
        // big-endian PNG fields.
        out.append(char(~len & 0xFF)).append(char((~len >> 8) & 0xFF));
        out.append(part);
        if (last)
            break;
    }
    quint32 a = 1;
    quint32 b = 0;
    for (const char byte : raw) {
        a = (a + quint8(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return out + be32((b << 16) | a);
}

} // namespace

QByteArray SimAvatar::png(int index)
{
    static const quint8 kColours[][3] = {{229, 115, 80}, {92, 160, 220}, {120, 190, 110}, {240, 180, 70},
                                         {170, 120, 200}, {80, 180, 180}, {220, 100, 140}};
    // The index wraps round the seven colours, e.g. 9 picks the third.
    const quint8 *colour = kColours[index % int(std::size(kColours))];
    QByteArray raw;
    const double centre = (kSize - 1) / 2.0;
    for (int y = 0; y < kSize; ++y) {
        raw.append('\0'); // no filter
        for (int x = 0; x < kSize; ++x) {
            const double dx = x - centre;
            const double dy = y - centre;
            // With kSize 48 the centre is 23.5, and a pixel is inside when its distance from the
            // centre is at most 23.5, so the disc reaches the image edges.
            const bool inside = dx * dx + dy * dy <= centre * centre;
            for (int c = 0; c < 3; ++c)
                raw.append(char(inside ? colour[c] : 255));
        }
    }
    QByteArray header = be32(kSize) + be32(kSize);
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlibStored(raw)) +
           chunk("IEND", QByteArray());
}
