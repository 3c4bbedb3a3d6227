#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// The message format between the simulated BLE backend and the simulated
// peripheral host: one compact JSON object per line over a local socket.
// Byte values travel as lower-case hexadecimal text. See sim/README.md.
class SimBleWire
{
public:
    // Lines longer than this are a broken peer, not a message.
    static constexpr int kMaxLine = 64 * 1024;

    static QByteArray pack(const QJsonObject &message);
    // Takes every complete line out of `buffer`; a line that is not a JSON
    // object is skipped. Sets `overflow` when the buffer holds an over-long
    // line (the caller drops the connection).
    static QList<QJsonObject> unpack(QByteArray &buffer, bool *overflow = nullptr);
};
