/*
 * Feeds queued frames to the link one piece at a time. push starts a write only when the queue was
 * idle, and writeNext sends up to kChunkSize bytes of the head frame and records how many are in
 * flight. written then does one of three things: it retries the same piece after kRetryDelayMs,
 * gives the frame up after kMaxAttempts, or trims the confirmed bytes and writes the next piece.
 */
#include "watchlink/FrameWriteQueue.h"

#include <utility>

FrameWriteQueue::FrameWriteQueue(WritePiece write, QObject *parent)
    : QObject(parent)
    , m_write(std::move(write))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryDelayMs);
    connect(&m_retry, &QTimer::timeout, this, &FrameWriteQueue::writeNext);
}

void FrameWriteQueue::push(const QByteArray &frame, const QString &characteristic)
{
    m_frames.push_back(Frame{frame, characteristic});
    // Only a frame entering an empty, idle queue starts writing; later frames go out through
    // written's chain of writeNext calls.
    if (m_frames.size() == 1 && m_inFlight == 0)
        writeNext();
}

void FrameWriteQueue::clear()
{
    m_frames.clear();
    m_inFlight = 0;
    m_attempts = 0;
    m_retry.stop();
}

void FrameWriteQueue::dropNotBegun()
{
    if (!m_frames.empty())
        m_frames.erase(m_frames.begin() + (m_inFlight > 0 ? 1 : 0), m_frames.end());
}

void FrameWriteQueue::writeNext()
{
    if (m_frames.empty())
        return;
    const Frame &head = m_frames.front();
    const QByteArray piece = head.rest.left(kChunkSize);
    if (m_write(head.characteristic, piece))
        m_inFlight = static_cast<int>(piece.size());
}

bool FrameWriteQueue::written(const QString &characteristic, const QString &error)
{
    if (m_frames.empty() || m_inFlight == 0)
        return false;
    const bool forPiece = characteristic.compare(m_frames.front().characteristic, Qt::CaseInsensitive) == 0
        || (characteristic.isEmpty() && !error.isEmpty());
    if (!forPiece)
        return false; // a confirmation of a control write
    if (!error.isEmpty()) {
        // The head's rest is not trimmed on error, so the retry resends the same bytes.
        if (++m_attempts < kMaxAttempts) {
            m_retry.start();
            return false;
        }
        emit frameGivenUp(m_attempts, error);
        m_frames.pop_front();
    } else {
        Frame &head = m_frames.front();
        // For example, a 45-byte frame goes out as 20, 20 and 5 bytes; each confirmation removes
        // the bytes in flight, and the frame is popped once nothing is left.
        head.rest.remove(0, m_inFlight);
        if (head.rest.isEmpty())
            m_frames.pop_front();
    }
    m_attempts = 0;
    m_inFlight = 0;
    writeNext();
    return true;
}
