/*
 * Builds the byte frames the simulated band sends and reads the head of the frames it receives.
 * Every frame is an eight-byte head (two magic bytes, a big-endian length counting head and body,
 * the command, the sequence) followed by a body. Data packets start their body with a version byte
 * and a packet type from packet(), and numbers are written with put16/put32 and read back with
 * readU16/readU32.
 */
#include "sim/band/BandFrames.h"

#include <QtEndian>

namespace BandFrames {

void put16(QByteArray &out, quint16 value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

void put32(QByteArray &out, quint32 value)
{
    // High half first, so 0x12345678 goes out as 12 34 56 78.
    put16(out, quint16(value >> 16));
    put16(out, quint16(value & 0xFFFF));
}

namespace {

QByteArray packet(PacketType type)
{
    QByteArray body;
    body.append(char(0x01)); // packet version as the band sends it
    body.append(char(type));
    return body;
}

} // namespace

// Nothing is bounds-checked here: the caller must hold offset + 2 bytes, or offset + 4 for
// readU32.
quint16 readU16(const QByteArray &bytes, int offset)
{
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

quint32 readU32(const QByteArray &bytes, int offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

QByteArray frame(quint16 command, quint16 sequence, const QByteArray &body)
{
    QByteArray out;
    out.append(char(0xFE));
    out.append(char(0x01));
    // The length counts the head too: a six-byte body gives 14.
    put16(out, quint16(kHeadSize + body.size()));
    put16(out, command);
    put16(out, sequence);
    return out + body;
}

bool readHead(const QByteArray &bytes, Head *head)
{
    // Only the size and magic are checked; callers judge whether the length and command make
    // sense.
    if (bytes.size() < kHeadSize || quint8(bytes[0]) != 0xFE || quint8(bytes[1]) != 0x01)
        return false;
    head->length = readU16(bytes, 2);
    head->command = readU16(bytes, 4);
    head->sequence = readU16(bytes, 6);
    return true;
}

QByteArray versionReport(quint16 sequence, qint16 firmwareVersion, const QByteArray &modelCode)
{
    QByteArray body = packet(VersionReport);
    put16(body, quint16(firmwareVersion));
    // Always exactly three bytes: a longer code is cut and a shorter one padded with spaces, so
    // "AB" becomes "AB ".
    body.append(modelCode.left(3).leftJustified(3, ' '));
    return frame(DataRequest, sequence, body);
}

QByteArray linkReady(quint16 sequence)
{
    QByteArray body = packet(LinkReady);
    body.append(QByteArray(3, '\0'));
    return frame(DataRequest, sequence, body);
}

QByteArray stepRecords2(quint16 sequence, qint32 baseTime, const QList<BandRecord> &records, qint16 synced, qint16 total)
{
    QByteArray body = packet(StepRecords2);
    put16(body, quint16(records.size()));
    put32(body, quint32(baseTime));
    for (const BandRecord &r : records) {
        put32(body, quint32(qint32(r.endTime)));
        put16(body, quint16(qint16(r.steps)));
        put16(body, quint16(qint16(r.type)));
    }
    put16(body, quint16(synced));
    put16(body, quint16(total));
    return frame(DataRequest, sequence, body);
}

QByteArray stepRecords1(quint16 sequence, qint32 baseTime, const QList<BandRecord> &records)
{
    QByteArray body = packet(StepRecords);
    put16(body, quint16(records.size()));
    put32(body, quint32(baseTime));
    for (const BandRecord &r : records) {
        put32(body, quint32(qint32(r.endTime)));
        // Fifteen bits carry the steps and the top bit marks type 2, so 300 steps of type 2 go out
        // as 81 2C; counts above 32767 are capped.
        const int steps = std::clamp(r.steps, 0, 0x7FFF);
        const quint8 kind = r.type == 2 ? 0x80 : 0x00;
        body.append(char(kind | quint8(steps >> 8)));
        body.append(char(steps & 0xFF));
    }
    return frame(DataRequest, sequence, body);
}

QByteArray syncDone(quint16 sequence, quint8 battery, bool alarmOn, quint8 hour, quint8 minute, int frameLength)
{
    QByteArray body = packet(SyncDone);
    body.append(char(battery));
    body.append(QByteArray(3, '\0'));
    body.append(char(alarmOn ? 1 : 0));
    body.append(char(hour));
    body.append(char(minute));
    // Pads or cuts the body to frameLength minus the head: with the default 19, the nine bytes
    // built above get two zero bytes.
    body = body.leftJustified(frameLength - kHeadSize, '\0', true);
    return frame(DataRequest, sequence, body);
}

QByteArray controlAnswer(quint8 type, quint8 sub, const QByteArray &params)
{
    // Control answers start with a zero byte where data packets carry their version, and always
    // use sequence 0.
    QByteArray body;
    body.append(char(0x00));
    body.append(char(type));
    body.append(char(sub));
    body.append(params);
    return frame(DeviceControl, 0, body);
}

} // namespace BandFrames
