#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

// Big-endian field access for the link's layouts. Readers do not test the
// offset: every parser checks the view's size before it reads a field.
namespace WatchBytes {

inline quint8 u8(QByteArrayView bytes, qsizetype offset)
{
    Q_ASSERT(offset >= 0 && offset < bytes.size());
    return static_cast<quint8>(bytes[offset]);
}

inline quint16 u16(QByteArrayView bytes, qsizetype offset)
{
    Q_ASSERT(offset >= 0 && offset + 2 <= bytes.size());
    return qFromBigEndian<quint16>(bytes.data() + offset);
}

inline qint16 s16(QByteArrayView bytes, qsizetype offset)
{
    return static_cast<qint16>(u16(bytes, offset));
}

inline quint32 u32(QByteArrayView bytes, qsizetype offset)
{
    Q_ASSERT(offset >= 0 && offset + 4 <= bytes.size());
    return qFromBigEndian<quint32>(bytes.data() + offset);
}

inline qint32 s32(QByteArrayView bytes, qsizetype offset)
{
    return static_cast<qint32>(u32(bytes, offset));
}

inline void appendU8(QByteArray &out, quint8 value)
{
    out.append(static_cast<char>(value));
}

inline void appendU16(QByteArray &out, quint16 value)
{
    appendU8(out, static_cast<quint8>(value >> 8));
    appendU8(out, static_cast<quint8>(value));
}

inline void appendU32(QByteArray &out, quint32 value)
{
    appendU16(out, static_cast<quint16>(value >> 16));
    appendU16(out, static_cast<quint16>(value));
}

} // namespace WatchBytes
