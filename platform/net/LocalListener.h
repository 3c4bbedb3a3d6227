#pragma once

#include <QObject>
#include <QString>

class StreamSocket;

// Listens on a local socket by name for connections of the user the app
// runs as: the socket is made reachable by that user alone. Made by
// NetworkBackend.
class LocalListener : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool listen(const QString &name) = 0;
    // The next accepted connection, a child of the listener; null when none waits.
    virtual StreamSocket *nextPendingConnection() = 0;
    virtual QString errorString() const = 0;

signals:
    void newConnection();
};
