#pragma once

#include "watchlink/WatchResult.h"

#include <QByteArray>
#include <QByteArrayView>

// Every frame the app sends to the wearable apart from the protobuf answers
// (MmBpResponses), byte for byte. Answers to a request echo the request's
// sequence; frames the app starts itself carry the fixed sequences below.
class WatchFrameBuilder
{
public:
    static constexpr quint16 SyncStartSequence = 15;
    static constexpr quint16 ControlSequence = 100; // every 4005 frame
    static constexpr quint16 CardSequence = 0;

    // The phone's offset from GMT in whole hours, truncated toward zero
    // (UTC+5:30 gives 5, UTC-3:30 gives -3).
    static qint8 hoursFromGmt(int offsetSeconds);

    // WatchDataSyncStart (15 bytes): the phone's time in seconds since 1970
    // and its hours from GMT.
    static QByteArray syncStart(qint64 nowSeconds, int offsetFromGmtSeconds);
    // WatchDataAck (12 bytes): acknowledges a packet of `packetType`.
    static QByteArray dataAck(quint16 sequence, quint8 packetType);
    // RomOffer (24 bytes): the image's size and CRC-16/CCITT-FALSE; answers
    // the version report of `sequence`.
    static QByteArray romOffer(quint16 sequence, QByteArrayView image);
    // RomChunk (piece + 18 bytes): `piece` is the image from `offset`.
    // Fails when the frame would not fit its 16-bit length.
    static WatchResult<QByteArray> romChunk(quint16 sequence, quint32 offset, QByteArrayView piece);

    // BindRequest (16 bytes): weight in kg and height in cm as 16-bit values,
    // then 1 for any chosen sex (male and female alike), 0 when not chosen.
    static QByteArray bindRequest(qint64 weightKg, qint64 heightCm, qint64 sexCode);
    // The same from the preferences Weight, Height and Sex.
    static QByteArray bindRequestFromUserDefaults();

    // Switches the incoming-call notification on. The wearable expects these
    // 11 bytes with 16 in the length field, so the frame is sent as it is.
    static QByteArray callNotify();
    static QByteArray closePairing();
    static QByteArray singleAlarmOn(quint8 hour, quint8 minute);
    // The same from the preferences alarmHour and alarmMinite (decimal texts).
    static QByteArray singleAlarmOnFromUserDefaults();
    static QByteArray singleAlarmOff();
    static QByteArray alarmEntry(quint8 index, quint8 enable, quint8 hour, quint8 minute);
    static QByteArray screenLight(bool on);
    static QByteArray readAlarms();

    // Card tunnel.
    static QByteArray cardClose();
    static QByteArray cardReadDebug();
    // Fails when the APDU would not fit a frame's 16-bit length.
    static WatchResult<QByteArray> cardApdu(QByteArrayView apdu);
};
