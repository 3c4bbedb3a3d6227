#include "watchlink/WatchFrameAssembler.h"

#include <algorithm>
#include <cstring>

WatchFrameAssembler::Result WatchFrameAssembler::push(QByteArrayView value)
{
    Result result;
    if (value.isEmpty())
        return result;
    // Only what fits the fixed buffer is kept; a full buffer drops the value.
    const qsizetype take = std::min(qsizetype(m_buffer.size()) - m_filled, value.size());
    std::memcpy(m_buffer.data() + m_filled, value.data(), size_t(take));
    m_filled += take;
    result.cutBytes = value.size() - take;

    while (m_filled >= WatchFrameHeader::Size) {
        const QByteArrayView buffered(m_buffer.data(), m_filled);
        const WatchResult<WatchFrame> frame = WatchFrame::parse(buffered);
        if (frame) {
            m_filled = 0;
            result.frame = frame.value();
            return result;
        }
        if (frame.error() == WatchError::Incomplete) {
            // A head never announces more than the buffer holds, so a full
            // buffer always completes its frame; this only guards the rule.
            if (m_filled == qsizetype(m_buffer.size()))
                m_filled = 0;
            return result;
        }
        // Not a frame head (bad magic or version, a length the buffer cannot
        // hold): drop up to the next head and try again.
        result.dropped.push_back(frame.error());
        resynchronise();
    }
    return result;
}

void WatchFrameAssembler::resynchronise()
{
    for (qsizetype at = 1; at + 1 < m_filled; ++at) {
        if (quint8(m_buffer[size_t(at)]) == WatchFrameHeader::Magic
            && quint8(m_buffer[size_t(at + 1)]) == WatchFrameHeader::Version) {
            std::memmove(m_buffer.data(), m_buffer.data() + at, size_t(m_filled - at));
            m_filled -= at;
            return;
        }
    }
    // Keep a last 0xFE: it may begin the next head.
    const bool keepLast = m_filled > 0 && quint8(m_buffer[size_t(m_filled - 1)]) == WatchFrameHeader::Magic;
    if (keepLast)
        m_buffer[0] = m_buffer[size_t(m_filled - 1)];
    m_filled = keepLast ? 1 : 0;
}
