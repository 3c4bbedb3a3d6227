/*
 * Frames JSON objects as compact newline-ended lines and cuts complete ones back out of a growing
 * receive buffer.
 */
#include "platform/ble/SimBleWire.h"

#include <QJsonDocument>

QByteArray SimBleWire::pack(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QList<QJsonObject> SimBleWire::unpack(QByteArray &buffer, bool *overflow)
{
    QList<QJsonObject> out;
    qsizetype start = 0;
    for (qsizetype end = buffer.indexOf('\n'); end >= 0; end = buffer.indexOf('\n', start)) {
        const QJsonDocument doc = QJsonDocument::fromJson(buffer.mid(start, end - start));
        if (doc.isObject())
            out.append(doc.object());
        start = end + 1;
    }
    // Only consumed lines are removed; a partial tail stays for the next read, and overflow
    // measures that tail alone.
    buffer.remove(0, start);
    if (overflow)
        *overflow = buffer.size() > kMaxLine;
    return out;
}
