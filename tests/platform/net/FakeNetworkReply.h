/*
 * Builds an HTTP reply in memory that hands its body out one chunk of kChunkBytes per event-loop
 * turn, through a buffer that readData drains. The constructor sets the headers and schedules the
 * first delivery. deliverNext appends a chunk, emits readyRead and schedules itself again until
 * the whole body is out, then finishes. The count of delivered bytes sits in a shared_ptr, so the
 * creator can still read how far delivery got once the reply is gone. Abort and finish both end
 * delivery, and finished is emitted only once.
 */
#pragma once

#include <QNetworkReply>
#include <QTimer>

#include <memory>

// A reply made in memory: status, content type and body, delivered in
// chunks on later turns of the event loop as a socket would, with or without
// an announced length. Aborting stops delivery at once.
class FakeNetworkReply : public QNetworkReply
{
public:
    static constexpr qint64 kChunkBytes = 64 * 1024;

    FakeNetworkReply(const QNetworkRequest &request, int status, const QByteArray &contentType,
                     const QByteArray &body, bool announcesLength, std::shared_ptr<qint64> delivered,
                     QObject *parent)
        : QNetworkReply(parent)
        , m_body(body)
        , m_delivered(std::move(delivered))
    {
        setRequest(request);
        setUrl(request.url());
        // Unbuffered makes each read go straight to readData, so m_buffer alone holds the
        // undelivered bytes.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setRawHeader("Content-Type", contentType);
        if (announcesLength)
            setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        // Deferred so the caller can connect to signals before metaDataChanged and the first chunk
        // are emitted.
        QTimer::singleShot(0, this, [this] {
            emit metaDataChanged();
            deliverNext();
        });
    }

    void abort() override
    {
        setError(QNetworkReply::OperationCanceledError, QStringLiteral("aborted"));
        finish();
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_buffer.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin<qint64>(maxSize, m_buffer.size());
        memcpy(data, m_buffer.constData(), size_t(count));
        m_buffer.remove(0, count);
        return count;
    }

private:
    void deliverNext()
    {
        if (isFinished())
            return;
        // An empty body finishes on the first turn without any readyRead.
        if (*m_delivered == m_body.size()) {
            finish();
            return;
        }
        const QByteArray chunk = m_body.mid(*m_delivered, kChunkBytes);
        *m_delivered += chunk.size();
        m_buffer += chunk;
        emit readyRead();
        // A total of -1 is reported even when the length was announced.
        emit downloadProgress(*m_delivered, -1);
        QTimer::singleShot(0, this, [this] { deliverNext(); });
    }

    void finish()
    {
        if (isFinished())
            return;
        setFinished(true);
        emit finished();
    }

    QByteArray m_body;
    QByteArray m_buffer;
    std::shared_ptr<qint64> m_delivered; // bytes handed out so far
};
