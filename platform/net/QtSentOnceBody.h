#pragma once

#include <QByteArray>
#include <QIODevice>

// The body of a request that goes out once. Qt's HTTP layer sends a request
// again on its own when its connection closes before any answer (taking that
// for a kept-alive connection the host let go), after rewinding the body;
// this body cannot be rewound, so Qt ends the reply with ContentReSendError
// instead, and the host gets the request no more than once. Read from the
// start to the end, once.
class QtSentOnceBody : public QIODevice
{
public:
    QtSentOnceBody(const QByteArray &data, QObject *parent = nullptr);

    qint64 size() const override { return m_data.size(); }
    // Only to where reading already is: never back, unless rewinding is
    // allowed.
    bool seek(qint64 position) override;
    bool reset() override { return m_rewindable && seek(0); }
    // The host answered with a redirect: Qt rewinds the body of a 307 or
    // 308 whatever the redirect policy, and with the exchange's manual one
    // sends nothing again, so the rewind is let through.
    void allowRewind() { m_rewindable = true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QByteArray m_data;
    qint64 m_read = 0;
    bool m_rewindable = false;
};
