// Feeds arbitrary bytes, cut into reads of arbitrary sizes, to the line
// protocol between the simulated BLE backend and the peripheral host. Every
// complete line is taken out of the buffer, what is left never holds a line
// end, an over-long line is flagged, and every message read survives being
// sent again.
#include "FuzzRequire.h"
#include "platform/ble/SimBleWire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the size of each read: 1 to 256 bytes.
    const size_t chunk = size_t(data[0]) + 1;
    QByteArray buffer;
    for (size_t at = 1; at < size; at += chunk) {
        buffer.append(reinterpret_cast<const char *>(data + at), qsizetype(std::min(chunk, size - at)));
        bool overflow = false;
        const QList<QJsonObject> messages = SimBleWire::unpack(buffer, &overflow);
        require(!buffer.contains('\n'));
        require(overflow == (buffer.size() > SimBleWire::kMaxLine));
        for (const QJsonObject &message : messages) {
            QByteArray line = SimBleWire::pack(message);
            require(line.count('\n') == 1 && line.endsWith('\n'));
            const QList<QJsonObject> again = SimBleWire::unpack(line);
            require(line.isEmpty() && again.size() == 1 && again.first() == message);
        }
        if (overflow)
            buffer.clear(); // the connection is dropped
    }
    return 0;
}
