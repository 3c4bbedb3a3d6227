#pragma once

#include <QByteArray>
#include <QList>

// One step record as the band keeps it: its end in seconds since 1970, its
// steps and its type code.
struct BandRecord
{
    qint64 endTime = 0;
    int steps = 0;
    int type = 1;
    // Where the record starts, when known (0: unknown). The wire carries
    // only ends: each record starts where the one before ended, the first of
    // a packet at the packet's base time.
    qint64 startTime = 0;
};

// The band's side of the frame protocol: the frames it sends, built from the
// frame tables, and the head of the frames it receives. Kept apart from the
// app's own builders and parsers so that each side checks the other.
namespace BandFrames {

constexpr int kHeadSize = 8;
// The card channel notifies its frames in pieces of this size.
constexpr int kCardChunk = 20;

enum Command : quint16 {
    CardApdu = 1,
    CardClose = 2,
    CardReadDebug = 4,
    CardReady = 100,
    CardApduReply = 101,
    CardDebugData = 102,
    DeviceControl = 4005,
    AuthRequest = 10001,
    DataRequest = 10002,
    InitRequest = 10003,
    AuthResponse = 20001,
    DataResponse = 20002,
    InitResponse = 20003,
    DataPush = 30001,
};

enum PacketType : quint8 {
    VersionReport = 1,
    SyncDone = 2,
    SyncStart = 3,
    RomOffer = 4,
    StepRecords = 5,
    RomChunkRequest = 6,
    RomChunk = 7,
    LinkReady = 8,
    StepRecords2 = 13,
};

struct Head
{
    quint16 length = 0;
    quint16 command = 0;
    quint16 sequence = 0;
};

// A frame with a correct head around `body`.
QByteArray frame(quint16 command, quint16 sequence, const QByteArray &body);
// The head of `bytes`; false when they are not a frame head.
bool readHead(const QByteArray &bytes, Head *head);

QByteArray versionReport(quint16 sequence, qint16 firmwareVersion, const QByteArray &modelCode);
QByteArray linkReady(quint16 sequence);
QByteArray stepRecords2(quint16 sequence, qint32 baseTime, const QList<BandRecord> &records, qint16 synced, qint16 total);
QByteArray stepRecords1(quint16 sequence, qint32 baseTime, const QList<BandRecord> &records);
// `frameLength` 16 leaves the alarm out; 18 or 19 carry it.
QByteArray syncDone(quint16 sequence, quint8 battery, bool alarmOn, quint8 hour, quint8 minute, int frameLength = 19);
QByteArray controlAnswer(quint8 type, quint8 sub, const QByteArray &params = QByteArray());

// Big-endian writers and readers of the band's fields.
void put16(QByteArray &out, quint16 value);
void put32(QByteArray &out, quint32 value);
quint16 readU16(const QByteArray &bytes, int offset);
quint32 readU32(const QByteArray &bytes, int offset);

} // namespace BandFrames
