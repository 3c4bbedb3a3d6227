#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The app's protobuf answers to the wearable (package MmBp), packed with
// protobuf-c, and the frames that carry them. Every wearable request of a
// kind gets the same answer; only the echoed sequence differs.
class MmBpResponses
{
public:
    // The only sender of the LED push uses this sequence.
    static constexpr quint16 LedPushSequence = 5000;

    // AuthResponse with nothing set: 0A 00 12 00.
    static QByteArray authResponseBody();
    // InitResponse with both user ids 0 and no optional field: 0A 00 10 00 18 00.
    static QByteArray initResponseBody();
    // SendDataToManufacturerSvrResponse acknowledging a WatchDataStepRecords
    // packet: ErrCode 0, ErrMsg "s", Data 00 05 00 00.
    static QByteArray stepRecordsResponseBody();
    // ManufacturerSvrSendDataPush with an empty BasePush and `data`.
    static QByteArray dataPushBody(QByteArrayView data);

    // The 5 WatchControlLight bytes: control byte, 0x0E, on, LED index, colour.
    static QByteArray watchControlLight(quint8 controlByte, bool on, quint8 index, quint8 colour);

    // Frames: command 20001, 20003 and 20002 echo the request's sequence.
    static QByteArray authResponseFrame(quint16 sequence);
    static QByteArray initResponseFrame(quint16 sequence);
    static QByteArray stepRecordsResponseFrame(quint16 sequence);
    // Command 30001 carrying the WatchControlLight bytes.
    static QByteArray ledPushFrame(quint16 sequence, quint8 controlByte, bool on, quint8 index, quint8 colour);
};
