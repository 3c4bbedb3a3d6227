#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

// The frames on their way to the band, in order: each is written in pieces
// of at most 20 bytes, one piece in flight at a time, the next once the
// band's side confirmed the last. A piece whose write fails is tried again
// after a short wait; one that keeps failing is given up with its frame, so
// one bad write cannot stall the link.
class FrameWriteQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChunkSize = 20;
    static constexpr int kRetryDelayMs = 100;
    static constexpr int kMaxAttempts = 10;

    // Writes one piece to the characteristic on the link; false when no
    // link takes it now.
    using WritePiece = std::function<bool(const QString &characteristic, const QByteArray &piece)>;

    explicit FrameWriteQueue(WritePiece write, QObject *parent = nullptr);

    // Queues `frame` for `characteristic`: a new frame never cuts into one
    // being written.
    void push(const QByteArray &frame, const QString &characteristic);
    bool empty() const { return m_frames.empty(); }
    // The link ended or a new one came up: nothing queued goes out.
    void clear();
    // Drops the frames not yet begun; the one being written is finished.
    void dropNotBegun();
    // The backend reported a write on the link: true when it was the piece
    // in flight (a write error naming no characteristic is that piece), and
    // the queue moved on from it.
    bool written(const QString &characteristic, const QString &error);
    void setRetryDelayMs(int ms) { m_retry.setInterval(ms); }

signals:
    // A frame was given up after kMaxAttempts failed writes of one piece.
    void frameGivenUp(int attempts, const QString &error);

private:
    struct Frame
    {
        QByteArray rest;
        QString characteristic;
    };

    void writeNext();

    WritePiece m_write;
    std::deque<Frame> m_frames; // the head is being written
    int m_inFlight = 0;         // bytes of the head's piece awaiting confirmation
    int m_attempts = 0;
    QTimer m_retry;
};
