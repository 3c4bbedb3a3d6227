#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The push service's data: the payloads waiting for each client id, and the
// client id each user last submitted to the service host.
class SimPushState
{
public:
    struct Payload
    {
        QString id;
        QByteArray data;
    };

    // How long a poll waits for a payload when none is queued.
    static constexpr int kPollWaitMs = 20000;
    int pollWaitMs = kPollWaitMs;

    QHash<QString, QList<Payload>> queues;
    QHash<qint64, QString> clientIds;
};
