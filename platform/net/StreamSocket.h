#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One stream connection, to a local socket by name or to a TCP address, or
// one a LocalListener accepted. Made by NetworkBackend, which keeps Qt
// Network out of the app's start. Signals come on the thread it was made on.
class StreamSocket : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts connecting to the peer it was made for; an accepted one is
    // connected already.
    virtual void open() = 0;
    virtual bool isConnected() const = 0;
    virtual qint64 write(const QByteArray &data) = 0;
    virtual QByteArray readAll() = 0;
    virtual bool canReadLine() const = 0;
    virtual QByteArray readLine() = 0;
    // Ends the connection at once, dropping what was not sent.
    virtual void abort() = 0;
    // Ends the connection once what was written is sent.
    virtual void disconnectFromPeer() = 0;
    // The system's descriptor of the connection; -1 when there is none.
    virtual qintptr socketDescriptor() const = 0;
    virtual QString errorString() const = 0;

    // Blocking waits, for use before the event loop runs.
    virtual bool waitForConnected(int ms) = 0;
    virtual bool waitForBytesWritten(int ms) = 0;
    virtual bool waitForReadyRead(int ms) = 0;

signals:
    void connected();
    void readyRead();
    void disconnected();
    void errorOccurred();
};
