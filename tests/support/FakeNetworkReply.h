#pragma once

#include <QNetworkReply>
#include <QTimer>

#include <memory>

// A reply made in memory, as the fake network manager's answer says: a
// status, content type and body delivered in chunks on later turns of the
// event loop as a socket would (with or without an announced length), a
// transport error, or nothing at all until it is aborted; each after an
// optional delay. Aborting stops delivery at once.
class FakeNetworkReply : public QNetworkReply
{
public:
    static constexpr qint64 kChunkBytes = 64 * 1024;

    // How one request is answered.
    struct Answer
    {
        enum class Kind { Reply, Error, Hang };
        Kind kind = Kind::Reply;
        int status = 200;
        QByteArray contentType = "text/html"; // as the service host sends its JSON
        QByteArray body;
        bool announcesLength = true;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int delayMs = 0; // before the headers (a reply) or the error arrive
        // The request's body goes out first in this many pieces, one every
        // uploadStepMs, as over a slow uplink.
        int uploadSteps = 0;
        int uploadStepMs = 0;

        static Answer reply(int status, const QByteArray &body, const QByteArray &contentType = "text/html");
        static Answer failure(QNetworkReply::NetworkError error);
        static Answer hang();
        // The same answer, arriving `ms` later than it would.
        Answer after(int ms) const;
        // The same answer, once the body has gone out in `steps` pieces, one
        // every `stepMs`.
        Answer uploadingFirst(int steps, int stepMs) const;
    };

    FakeNetworkReply(const QNetworkRequest &request, const Answer &answer, std::shared_ptr<qint64> delivered,
                     QObject *parent);

    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_buffer.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void sendNext(int sent);
    void answer();
    void arrive();
    void deliverNext();
    void finish();

    Answer m_answer;
    QByteArray m_buffer;
    std::shared_ptr<qint64> m_delivered; // bytes handed out so far
};
