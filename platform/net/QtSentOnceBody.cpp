/*
 * A request body that Qt can read forward only once, with one rewind allowed after a redirect.
 */
#include "platform/net/QtSentOnceBody.h"

#include <algorithm>
#include <cstring>

QtSentOnceBody::QtSentOnceBody(const QByteArray &data, QObject *parent)
    : QIODevice(parent)
    , m_data(data)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool QtSentOnceBody::seek(qint64 position)
{
    // After 10 bytes are read, seek(10) succeeds but seek(0) fails until allowRewind has been
    // called.
    if (position != m_read && !(m_rewindable && position == 0))
        return false;
    if (!QIODevice::seek(position))
        return false;
    m_read = position;
    return true;
}

qint64 QtSentOnceBody::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::min(maxSize, qint64(m_data.size()) - m_read);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_data.constData() + m_read, size_t(count));
    m_read += count;
    return count;
}

qint64 QtSentOnceBody::writeData(const char *, qint64)
{
    return -1;
}
