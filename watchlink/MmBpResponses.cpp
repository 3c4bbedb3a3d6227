/*
 * Builds the protobuf-c answers the app sends the wearable and wraps them in frames. Each body
 * function runs the message's generated init so unset fields take their defaults, fills only what
 * it needs, and hands the message to pack, which sizes a buffer and serialises into it. Nested
 * messages and bytes fields point at locals or static data, which are read only during that pack
 * call, before the function returns. The frame functions pair a body with its command id and the
 * sequence passed in.
 */
#include "watchlink/MmBpResponses.h"

#include "watchlink/WatchBytes.h"
#include "watchlink/WatchFrame.h"
#include "watchlink/WatchProtocol.h"
#include "watchlink/protobuf/device.pb-c.h"

namespace {
constexpr qint32 ErrCodeOk = 0;
// The one-letter ErrMsg the wearable has always been sent.
char stepRecordsErrMsg[] = "s";
// A WatchDataAck body for a WatchDataStepRecords packet.
const quint8 StepRecordsAckData[] = {0x00, WatchDataStepRecords, 0x00, 0x00};

// Borrows the bytes without copying, so they must outlive the pack; the const_cast is there only
// because the bytes field holds a non-const pointer.
ProtobufCBinaryData binary(QByteArrayView bytes)
{
    return ProtobufCBinaryData{static_cast<size_t>(bytes.size()),
                               reinterpret_cast<uint8_t *>(const_cast<char *>(bytes.data()))};
}

template <typename Message, typename SizeFunction, typename PackFunction>
QByteArray pack(const Message &message, SizeFunction packedSize, PackFunction packInto)
{
    // Left uninitialised because packInto fills exactly the size computed just before.
    QByteArray out(static_cast<qsizetype>(packedSize(&message)), Qt::Uninitialized);
    packInto(&message, reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

// The bodies are a few bytes long and always fit a frame.
QByteArray frame(quint16 commandId, quint16 sequence, const QByteArray &body)
{
    return WatchFrame::build(commandId, sequence, body).value();
}
} // namespace

QByteArray MmBpResponses::authResponseBody()
{
    MmBp__AuthResponse response;
    mm_bp__auth_response__init(&response);
    return pack(response, mm_bp__auth_response__get_packed_size, mm_bp__auth_response__pack);
}

QByteArray MmBpResponses::initResponseBody()
{
    MmBp__InitResponse response;
    mm_bp__init_response__init(&response);
    return pack(response, mm_bp__init_response__get_packed_size, mm_bp__init_response__pack);
}

QByteArray MmBpResponses::stepRecordsResponseBody()
{
    MmBp__BaseResponse base;
    mm_bp__base_response__init(&base);
    base.errcode = ErrCodeOk;
    base.errmsg = stepRecordsErrMsg;

    MmBp__SendDataToManufacturerSvrResponse response;
    mm_bp__send_data_to_manufacturer_svr_response__init(&response);
    // base is a local of this function, so the pointer stays valid through the pack below.
    response.baseresponse = &base;
    // Without has_data, protobuf-c would leave the optional Data field out of the encoding.
    response.has_data = 1;
    response.data = binary(QByteArrayView(StepRecordsAckData, sizeof StepRecordsAckData));
    return pack(response, mm_bp__send_data_to_manufacturer_svr_response__get_packed_size,
                mm_bp__send_data_to_manufacturer_svr_response__pack);
}

QByteArray MmBpResponses::dataPushBody(QByteArrayView data)
{
    MmBp__BasePush base;
    mm_bp__base_push__init(&base);

    MmBp__ManufacturerSvrSendDataPush push;
    mm_bp__manufacturer_svr_send_data_push__init(&push);
    push.basepush = &base;
    push.data = binary(data);
    return pack(push, mm_bp__manufacturer_svr_send_data_push__get_packed_size,
                mm_bp__manufacturer_svr_send_data_push__pack);
}

QByteArray MmBpResponses::watchControlLight(quint8 controlByte, bool on, quint8 index, quint8 colour)
{
    QByteArray data;
    WatchBytes::appendU8(data, controlByte);
    WatchBytes::appendU8(data, WatchControlLight);
    WatchBytes::appendU8(data, on ? 1 : 0);
    WatchBytes::appendU8(data, index);
    WatchBytes::appendU8(data, colour);
    return data;
}

QByteArray MmBpResponses::authResponseFrame(quint16 sequence)
{
    return frame(WatchCmdAuthResponse, sequence, authResponseBody());
}

QByteArray MmBpResponses::initResponseFrame(quint16 sequence)
{
    return frame(WatchCmdInitResponse, sequence, initResponseBody());
}

QByteArray MmBpResponses::stepRecordsResponseFrame(quint16 sequence)
{
    return frame(WatchCmdDataResponse, sequence, stepRecordsResponseBody());
}

QByteArray MmBpResponses::ledPushFrame(quint16 sequence, quint8 controlByte, bool on, quint8 index, quint8 colour)
{
    // The light bytes become the push's Data, and the push becomes the frame's body.
    return frame(WatchCmdDataPush, sequence, dataPushBody(watchControlLight(controlByte, on, index, colour)));
}
