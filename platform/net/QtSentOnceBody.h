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
    // Only to where reading already is: never back.
    bool seek(qint64 position) override;
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QByteArray m_data;
    qint64 m_read = 0;
};
