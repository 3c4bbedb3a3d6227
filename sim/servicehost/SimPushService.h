#pragma once

#include "sim/servicehost/SimReply.h"

#include <QHash>
#include <QObject>

#include <functional>

class ServiceHostSim;
class SimRequest;
class QTimer;

// The push service beside the simulated host. "push/send" (POST, `clientid`
// or `qzuserid`, the body is the payload) queues a payload for a client;
// "push/poll?clientid=ID" answers {"payloads":[{"id":..,"data":..}]} with
// everything queued for that client and empties its queue, or waits for a
// payload up to SimPushState::pollWaitMs and then answers an empty list.
// A client has at most one waiting poll: a newer one ends the older.
// It also notes the client ids accepted through "push.do" "submitclientid"
// (answering it itself when no other endpoint group does), so that
// `qzuserid` can name the client a user submitted.
class SimPushService : public QObject
{
public:
    static void install(ServiceHostSim &host);

private:
    explicit SimPushService(ServiceHostSim &host);

    struct Waiting
    {
        SimReply::Responder respond;
        QTimer *timer = nullptr;
    };

    SimReply send(const SimRequest &request);
    SimReply poll(const SimRequest &request);
    // Answers with `answering` (another group's handler) when there is one.
    SimReply submitClientId(const SimRequest &request, const std::function<SimReply(const SimRequest &)> &answering);
    // Answers the client's waiting poll with its queue, if it is still there.
    void deliver(const QString &clientId);
    void endWait(const QString &clientId, const SimReply &reply);

    ServiceHostSim &m_host;
    QHash<QString, Waiting> m_waiting;
};
