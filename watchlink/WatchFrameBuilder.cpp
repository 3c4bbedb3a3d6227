/*
 * Builds the app's outgoing frames byte for byte. Each body starts from a two-byte packet head
 * (version 0, then type), gets big-endian fields through WatchBytes, and is wrapped in a frame
 * head by WatchFrame::build. Control frames share command 4005 and one fixed sequence, data
 * answers use 20002 and echo the caller's sequence, and two builders read their values from the
 * user preferences.
 */
#include "watchlink/WatchFrameBuilder.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "watchlink/Crc16.h"
#include "watchlink/WatchBytes.h"
#include "watchlink/WatchFrame.h"
#include "watchlink/WatchProtocol.h"

#include <initializer_list>

namespace {
constexpr int SecondsPerHour = 3600;
constexpr quint8 AppPacketVersion = 0; // byte [0] of every packet the app sends
constexpr quint8 AckResultOk = 0;
constexpr int RomOfferReservedBytes = 8;
constexpr quint8 BindSexChosen = 1;
constexpr quint8 BindSexNotChosen = 0;
constexpr quint8 BindTrailer = 0xFF;
constexpr quint8 SwitchOn = 1;
constexpr quint8 SwitchOff = 0;
// The frame length the wearable expects in the call-notify frame, which is
// itself only 11 bytes long.
constexpr quint16 CallNotifyLengthField = 16;

// Every body the app sends starts with these two bytes: the packet version, then the packet or
// control type.
QByteArray packet(quint8 type)
{
    QByteArray out;
    WatchBytes::appendU8(out, AppPacketVersion);
    WatchBytes::appendU8(out, type);
    return out;
}

QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray out;
    for (quint8 value : values)
        WatchBytes::appendU8(out, value);
    return out;
}

// Frames whose bodies are a few bytes always fit the 16-bit length.
QByteArray shortFrame(quint16 commandId, quint16 sequence, QByteArrayView body)
{
    // value() is read without a check, so only bodies well under 65527 bytes may come through
    // here.
    return WatchFrame::build(commandId, sequence, body).value();
}

// A device-control frame: packet head with the control type, then its
// parameters, with the fixed control sequence.
QByteArray controlFrame(quint8 controlType, QByteArrayView parameters)
{
    QByteArray body = packet(controlType);
    body.append(parameters);
    return shortFrame(WatchCmdDeviceControl, WatchFrameBuilder::ControlSequence, body);
}
} // namespace

qint8 WatchFrameBuilder::hoursFromGmt(int offsetSeconds)
{
    return static_cast<qint8>(offsetSeconds / SecondsPerHour);
}

QByteArray WatchFrameBuilder::syncStart(qint64 nowSeconds, int offsetFromGmtSeconds)
{
    QByteArray body = packet(WatchDataSyncStart);
    WatchBytes::appendU32(body, static_cast<quint32>(nowSeconds));
    // The offset is written as one byte, so a negative hour count goes out in two's complement (-3
    // as 0xFD).
    WatchBytes::appendU8(body, static_cast<quint8>(hoursFromGmt(offsetFromGmtSeconds)));
    return shortFrame(WatchCmdDataResponse, SyncStartSequence, body);
}

QByteArray WatchFrameBuilder::dataAck(quint16 sequence, quint8 packetType)
{
    QByteArray body = packet(packetType);
    // The zero result goes out as two bytes, giving a 4-byte body and a 12-byte frame.
    WatchBytes::appendU16(body, AckResultOk);
    return shortFrame(WatchCmdDataResponse, sequence, body);
}

QByteArray WatchFrameBuilder::romOffer(quint16 sequence, QByteArrayView image)
{
    QByteArray body = packet(WatchDataRomOffer);
    WatchBytes::appendU32(body, static_cast<quint32>(image.size()));
    // Body: 2 head bytes, 4 size bytes, 2 CRC bytes over the whole image, then 8 zero bytes, 16 in
    // all and 24 framed.
    WatchBytes::appendU16(body, Crc16::ccittFalse(image));
    body.append(RomOfferReservedBytes, '\0');
    return shortFrame(WatchCmdDataResponse, sequence, body);
}

WatchResult<QByteArray> WatchFrameBuilder::romChunk(quint16 sequence, quint32 offset, QByteArrayView piece)
{
    // Body: 2 head bytes, 4 piece-size bytes, 4 offset bytes, then the piece, so a 100-byte piece
    // makes a 118-byte frame. WatchFrame::build checks the limit here instead of shortFrame,
    // because the piece size comes from the caller.
    QByteArray body = packet(WatchDataRomChunk);
    WatchBytes::appendU32(body, static_cast<quint32>(piece.size()));
    WatchBytes::appendU32(body, offset);
    body.append(piece);
    return WatchFrame::build(WatchCmdDataResponse, sequence, body);
}

QByteArray WatchFrameBuilder::bindRequest(qint64 weightKg, qint64 heightCm, qint64 sexCode)
{
    QByteArray parameters;
    WatchBytes::appendU16(parameters, static_cast<quint16>(weightKg));
    WatchBytes::appendU16(parameters, static_cast<quint16>(heightCm));
    WatchBytes::appendU8(parameters, sexCode != 0 ? BindSexChosen : BindSexNotChosen);
    WatchBytes::appendU8(parameters, BindTrailer);
    return controlFrame(WatchControlBind, parameters);
}

QByteArray WatchFrameBuilder::bindRequestFromUserDefaults()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    return bindRequest(defaults.integerForKey(PreferenceKeys::Weight), defaults.integerForKey(PreferenceKeys::Height),
                       defaults.integerForKey(PreferenceKeys::Sex));
}

QByteArray WatchFrameBuilder::callNotify()
{
    // controlFrame writes the true length 11 into bytes 2..3, and these two lines overwrite it
    // with 16, high byte first.
    QByteArray frame = controlFrame(WatchControlCallNotify, bytes({SwitchOn}));
    frame[2] = char(CallNotifyLengthField >> 8);
    frame[3] = char(CallNotifyLengthField & 0xFF);
    return frame;
}

QByteArray WatchFrameBuilder::closePairing()
{
    // An empty parameter list leaves just the two-byte control head, a 10-byte frame.
    return controlFrame(WatchControlClosePairing, {});
}

QByteArray WatchFrameBuilder::singleAlarmOn(quint8 hour, quint8 minute)
{
    // Settings bodies carry the setting code at byte 2, then its values: here switch on, hour and
    // minute.
    return controlFrame(WatchControlSettings, bytes({WatchSettingAlarmSwitch, SwitchOn, hour, minute}));
}

QByteArray WatchFrameBuilder::singleAlarmOnFromUserDefaults()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    return singleAlarmOn(static_cast<quint8>(defaults.integerForKey(PreferenceKeys::AlarmHour)),
                         static_cast<quint8>(defaults.integerForKey(PreferenceKeys::AlarmMinite)));
}

QByteArray WatchFrameBuilder::singleAlarmOff()
{
    return controlFrame(WatchControlSettings, bytes({WatchSettingAlarmSwitch, SwitchOff}));
}

QByteArray WatchFrameBuilder::alarmEntry(quint8 index, quint8 enable, quint8 hour, quint8 minute)
{
    // The byte after the setting code is always SwitchOn here, and `enable` is the entry's own
    // flag that follows the index.
    return controlFrame(WatchControlSettings, bytes({WatchSettingAlarmEntry, SwitchOn, index, enable, hour, minute}));
}

QByteArray WatchFrameBuilder::screenLight(bool on)
{
    return controlFrame(WatchControlSettings, bytes({WatchSettingScreenLight, on ? SwitchOn : SwitchOff}));
}

QByteArray WatchFrameBuilder::readAlarms()
{
    // The sub-code is the only parameter, giving an 11-byte frame.
    return controlFrame(WatchControlReadAlarms, bytes({WatchReadAlarmsSubCode}));
}

QByteArray WatchFrameBuilder::cardClose()
{
    // Card frames have no packet head, so an empty body makes an 8-byte frame of the head alone.
    return shortFrame(WatchCmdCardClose, CardSequence, {});
}

QByteArray WatchFrameBuilder::cardReadDebug()
{
    return shortFrame(WatchCmdCardReadDebug, CardSequence, {});
}

WatchResult<QByteArray> WatchFrameBuilder::cardApdu(QByteArrayView apdu)
{
    // The APDU is the whole body, with no packet head, and is checked against the 16-bit limit.
    return WatchFrame::build(WatchCmdCardApdu, CardSequence, apdu);
}
