#pragma once

#include "sim/servicehost/ServiceHostState.h"
#include "sim/servicehost/SimConnectionOptions.h"
#include "sim/servicehost/SimReply.h"
#include "sim/servicehost/SimRequest.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <QUrl>

#include <functional>

// The simulated service host: a real HTTP/1.1 server on loopback that
// answers the app's endpoints from in-memory state. An endpoint is a path
// and a `method` value (empty for the endpoints without one); each has a
// handler. The same server serves the web site under "web/" and the cloud
// storage's uploads at "cloud". Runs on the thread that made it.
//
// Test controls: preload() fixes the reply of an endpoint (JSON, an error
// status, a body that is not JSON, or a hang) ahead of its handler;
// requests() lists every request that arrived, in order, as it arrived.
class ServiceHostSim : public QObject
{
public:
    using Handler = std::function<SimReply(const SimRequest &)>;
    // What follows once the host has handled a request (its write taken):
    // its answer; no answer, the connection closed (a host that failed after
    // its commit, a proxy reset, a phone changing networks); or a gateway's
    // 502 (a gateway that passed the request on and then gave up on it).
    enum class AfterHandling { Answer, CloseUnanswered, BadGateway };

    explicit ServiceHostSim(QObject *parent = nullptr);

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString errorString() const { return m_server.errorString(); }

    // "http://127.0.0.1:<port>/", and the web site and cloud storage on it.
    QUrl baseUrl() const;
    QUrl webHostUrl() const;
    QUrl cloudHostUrl() const;
    // The address the host gives out for one of its own paths.
    QString urlFor(const QString &path) const;

    void addHandler(const QString &path, const QString &method, Handler handler);
    // The endpoint's handler, empty when it has none.
    Handler handler(const QString &path, const QString &method) const;

    // How requests to the endpoints of `method` end once handled, from now on.
    void setAfterHandling(const QString &method, AfterHandling after);
    // Requests to the endpoints of `method` are answered with `status`. A
    // 307 or 308 says the request was not carried out: it is not handled,
    // and points to the same address marked kRedirectedKey=1, where it is.
    // A 301, 302 or 303 comes after the request was handled (its write
    // taken: a 303's "see other", or a gateway that passed it on and then
    // answered that the address moved) and points to the host's page
    // kRedirectPagePath, which answers what setRedirectPage gives.
    void setRedirectFirst(const QString &method, int status = 307);
    static inline const QString kRedirectedKey = QStringLiteral("redirected");
    static inline const QString kRedirectPagePath = QStringLiteral("redirected.do");
    // What the page a 301, 302 or 303 points to answers: {"RetCode":0}
    // unless set.
    void setRedirectPage(const SimReply &reply) { m_redirectPage = reply; }
    // Requests to the endpoint method `method` are not handled: each is
    // answered {"RetCode":1} (a host that refuses the write).
    void refuse(const QString &method) { m_refused.insert(method); }
    // Only the next `count` requests to `method` are refused so.
    void refuseNext(const QString &method, int count) { m_refusedNext.insert(method, count); }
    // The handled replies to `method` go out without their JSON field
    // `field` (a host whose reply lacks a field the app reads).
    void dropField(const QString &method, const QString &field) { m_droppedFields.insert(method, field); }

    void preload(const QString &path, const QString &method, const SimReply &reply);
    void preloadJson(const QString &path, const QString &method, const QJsonObject &reply);
    void clearPreloads();

    QList<SimRequest> requests() const { return m_requests; }
    // The requests to one endpoint, in order.
    QList<SimRequest> requestsTo(const QString &path, const QString &method = QString()) const;
    void clearRequests() { m_requests.clear(); }
    // Called for every request as it arrives (the executable prints them).
    void setRequestObserver(std::function<void(const SimRequest &)> observer);

    ServiceHostState &state() { return m_state; }

    // How many connections closed with a 408 after waiting in vain for a
    // request: a kept-alive connection the client left idle, whose 408 it
    // has not asked for.
    qsizetype idleClosedCount() const { return m_idleClosedCount; }

    // The request wait, keep-alive and fault switches of the connections
    // opened from now on.
    void setConnectionOptions(const SimConnectionOptions &options) { m_connectionOptions = options; }
    const SimConnectionOptions &connectionOptions() const { return m_connectionOptions; }

    // The reply to one request: a preload, else the endpoint's handler, else
    // a stored file for a GET, else 404.
    SimReply handle(const SimRequest &request);

    // A paused host is a stopped process: its system still takes
    // connections and their requests, but nothing is handled. resume()
    // handles every held request in the order it came, whether or not its
    // client still waits (a write takes effect all the same), and answers
    // the clients still connected. requests() lists a held request once it
    // is handled.
    void pause() { m_paused = true; }
    void resume();
    qsizetype heldCount() const { return m_held.size(); }
    // How many held requests ask for `method` (the "method" parameter): a
    // test waits for the ones it stalls, whatever else the app polls for
    // meanwhile.
    qsizetype heldCount(const QString &method) const;

    // Requests to the endpoint method `method` are handled as they arrive,
    // but their answers wait on the way back until releaseAnswers(method)
    // (a slow network): a read answered after a later write holds the state
    // from before that write, as a real late answer does.
    void holdAnswers(const QString &method) { m_answersHeld.insert(method); }
    void releaseAnswers(const QString &method);
    qsizetype heldAnswerCount(const QString &method) const;
    // The answers to `method` go out `delayMs` after the request was handled.
    void setAnswerDelay(const QString &method, int delayMs) { m_answerDelays.insert(method, delayMs); }

private:
    struct HeldRequest
    {
        SimRequest request;
        SimReply::Responder respond;
    };
    struct HeldAnswer
    {
        QString method;
        SimReply reply;
        SimReply::Responder respond;
    };

    // The reply of a preload, a handler or a stored file, after any fault
    // of the endpoint's method.
    SimReply answer(const SimRequest &request);
    static SimReply withoutField(const SimReply &reply, const QString &field);
    // A request as a connection delivers it: handled now, or held while paused.
    SimReply receive(const SimRequest &request);
    // The reply, or the same reply sent later when answers to `method` are
    // held or delayed.
    SimReply answerWhenDue(const QString &method, const SimReply &reply);

    static QString endpointKey(QString path, const QString &method);

    QTcpServer m_server;
    QHash<QString, Handler> m_handlers;
    QHash<QString, SimReply> m_preloads;
    QHash<QString, AfterHandling> m_afterHandling;
    QHash<QString, int> m_redirectFirst;
    SimReply m_redirectPage = SimReply::json({{QStringLiteral("RetCode"), 0}});
    qsizetype m_idleClosedCount = 0;
    QSet<QString> m_refused;
    QHash<QString, int> m_refusedNext;
    QHash<QString, QString> m_droppedFields;
    QList<SimRequest> m_requests;
    std::function<void(const SimRequest &)> m_observer;
    ServiceHostState m_state;
    SimConnectionOptions m_connectionOptions;
    bool m_paused = false;
    QList<HeldRequest> m_held;
    QSet<QString> m_answersHeld;
    QList<HeldAnswer> m_heldAnswers;
    QHash<QString, int> m_answerDelays;
};
