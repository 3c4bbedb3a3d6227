/*
 * Plays back an Answer as a network reply, driven by single-shot timers on the event loop. The
 * constructor starts the simulated upload steps. After them, unless the answer hangs, it arrives
 * after its delay, sets an error or the status and headers, and hands out the body in kChunkBytes
 * chunks, one per event-loop turn, until it finishes. Each timed step first checks isFinished, so
 * abort or an earlier finish stops whatever is still queued. The body offset lives in a counter
 * shared with the manager.
 */
#include "tests/support/FakeNetworkReply.h"

FakeNetworkReply::Answer FakeNetworkReply::Answer::reply(int status, const QByteArray &body,
                                                         const QByteArray &contentType)
{
    Answer answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

FakeNetworkReply::Answer FakeNetworkReply::Answer::failure(QNetworkReply::NetworkError error)
{
    Answer answer;
    answer.kind = Kind::Error;
    answer.error = error;
    return answer;
}

FakeNetworkReply::Answer FakeNetworkReply::Answer::hang()
{
    Answer answer;
    answer.kind = Kind::Hang;
    return answer;
}

// Delays add up: after(100).after(50) waits 150 ms.
FakeNetworkReply::Answer FakeNetworkReply::Answer::after(int ms) const
{
    Answer later = *this;
    later.delayMs += ms;
    return later;
}

FakeNetworkReply::Answer FakeNetworkReply::Answer::uploadingFirst(int steps, int stepMs) const
{
    Answer slower = *this;
    slower.uploadSteps = steps;
    slower.uploadStepMs = stepMs;
    return slower;
}

FakeNetworkReply::FakeNetworkReply(const QNetworkRequest &request, const Answer &answer,
                                   std::shared_ptr<qint64> delivered, QObject *parent)
    : QNetworkReply(parent)
    , m_answer(answer)
    , m_delivered(std::move(delivered))
{
    setRequest(request);
    setUrl(request.url());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Even with no upload steps, nothing is emitted inside the constructor: the answer comes from
    // a timer, after the caller holds the reply and can connect to it.
    sendNext(0);
}

void FakeNetworkReply::sendNext(int sent)
{
    if (isFinished())
        return;
    // With 2 steps of 10 ms: progress 1 of 2 at 10 ms, 2 of 2 at 20 ms, and then the answer's own
    // delay starts.
    if (sent == m_answer.uploadSteps) {
        answer();
        return;
    }
    QTimer::singleShot(m_answer.uploadStepMs, this, [this, sent] {
        if (isFinished())
            return;
        emit uploadProgress(sent + 1, m_answer.uploadSteps);
        sendNext(sent + 1);
    });
}

void FakeNetworkReply::answer()
{
    // A hanging answer never arrives; only abort finishes it.
    if (m_answer.kind != Answer::Kind::Hang)
        QTimer::singleShot(m_answer.delayMs, this, [this] { arrive(); });
}

void FakeNetworkReply::abort()
{
    if (isFinished())
        return;
    setError(QNetworkReply::OperationCanceledError, QStringLiteral("aborted"));
    emit errorOccurred(QNetworkReply::OperationCanceledError);
    finish();
}

qint64 FakeNetworkReply::readData(char *data, qint64 maxSize)
{
    // Hands out the buffered chunks and drops what was read; the device is opened Unbuffered, so
    // reads come straight here.
    const qint64 count = qMin<qint64>(maxSize, m_buffer.size());
    memcpy(data, m_buffer.constData(), size_t(count));
    m_buffer.remove(0, count);
    return count;
}

void FakeNetworkReply::arrive()
{
    if (isFinished())
        return;
    if (m_answer.kind == Answer::Kind::Error) {
        // As Qt reports a transport failure: no status, an error and its text.
        setError(m_answer.error, QStringLiteral("fake transport error %1").arg(int(m_answer.error)));
        emit errorOccurred(m_answer.error);
        finish();
        return;
    }
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_answer.status);
    setRawHeader("Content-Type", m_answer.contentType);
    if (m_answer.announcesLength)
        setHeader(QNetworkRequest::ContentLengthHeader, m_answer.body.size());
    emit metaDataChanged();
    deliverNext();
}

void FakeNetworkReply::deliverNext()
{
    if (isFinished())
        return;
    // An empty body finishes right after the headers.
    if (*m_delivered == m_answer.body.size()) {
        finish();
        return;
    }
    const QByteArray chunk = m_answer.body.mid(*m_delivered, kChunkBytes);
    *m_delivered += chunk.size();
    m_buffer += chunk;
    emit readyRead();
    emit downloadProgress(*m_delivered, -1);
    QTimer::singleShot(0, this, [this] { deliverNext(); });
}

void FakeNetworkReply::finish()
{
    if (isFinished())
        return;
    setFinished(true);
    emit finished();
}
