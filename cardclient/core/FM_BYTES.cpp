/*
 * Keeps an owned byte vector. The span constructor copies the bytes, and clear() also gives back
 * the vector's capacity.
 */
#include "cardclient/core/FM_BYTES.h"

FM_BYTES::FM_BYTES(std::span<const uint8_t> bytes)
    : m_bytes(bytes.begin(), bytes.end())
{
}

int FM_BYTES::assign(const uint8_t *bytes, int32_t length)
{
    if (!bytes || length < 1)
        return 0;
    m_bytes.assign(bytes, bytes + length);
    return 1;
}

void FM_BYTES::clear()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
}
