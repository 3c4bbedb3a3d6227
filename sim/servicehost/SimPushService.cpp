/*
 * Queues push payloads per client id and holds polls open until a payload arrives or a timer ends
 * the wait. send appends a payload to the client's queue and, through deliver, answers a poll that
 * is waiting. poll first releases any earlier wait of the same client, then answers at once from
 * the queue or parks a responder in m_waiting with a single-shot timer. submitClientId wraps
 * whatever handler already answered push.do submitclientid and records the user-to-client mapping
 * that send uses for qzuserid lookups.
 */
#include "sim/servicehost/SimPushService.h"

#include "sim/servicehost/ServiceHostSim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QByteArray kJsonContentType = "application/json";

SimReply answer(const QJsonObject &object, int status = 200)
{
    return SimReply::text(QJsonDocument(object).toJson(QJsonDocument::Compact), status, kJsonContentType);
}

SimReply failure(int status, const QString &message)
{
    return answer({{QStringLiteral("error"), message}}, status);
}

SimReply payloads(const QList<SimPushState::Payload> &queued)
{
    QJsonArray list;
    for (const SimPushState::Payload &payload : queued)
        list.append(QJsonObject{{QStringLiteral("id"), payload.id}, {QStringLiteral("data"), QString::fromUtf8(payload.data)}});
    return answer({{QStringLiteral("payloads"), list}});
}

// Client ids are the push client's own tokens: letters, digits, "-" and "_".
bool isClientId(const QString &id)
{
    // Accepts 1 to 64 characters of ASCII letters, digits, "_" and "-". An empty id never matches.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return form.match(id).hasMatch();
}

std::optional<qint64> userIdIn(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

// The host is the QObject parent, so the service lives as long as the host and the raw pointer
// captured in install's lambdas stays valid.
SimPushService::SimPushService(ServiceHostSim &host)
    : QObject(&host)
    , m_host(host)
{
}

void SimPushService::install(ServiceHostSim &host)
{
    auto *service = new SimPushService(host);
    host.addHandler(QStringLiteral("push/send"), QString(), [service](const SimRequest &r) { return service->send(r); });
    host.addHandler(QStringLiteral("push/poll"), QString(), [service](const SimRequest &r) { return service->poll(r); });
    // Whoever answers the client-id submission, the accepted ids are noted here.
    const ServiceHostSim::Handler answering = host.handler(QStringLiteral("push.do"), QStringLiteral("submitclientid"));
    host.addHandler(QStringLiteral("push.do"), QStringLiteral("submitclientid"),
                    [service, answering](const SimRequest &r) { return service->submitClientId(r, answering); });
}

SimReply SimPushService::send(const SimRequest &request)
{
    if (request.verb != "POST")
        return failure(405, QStringLiteral("push/send takes a POST"));
    // An explicit clientid takes precedence. Only when it is absent is qzuserid looked up among
    // the submitted client ids, with 404 when that user has none.
    QString clientId = request.queryValue(QStringLiteral("clientid"));
    if (clientId.isEmpty()) {
        const auto userId = userIdIn(request.queryValue(QStringLiteral("qzuserid")));
        if (!userId)
            return failure(400, QStringLiteral("name the receiver with clientid or a numeric qzuserid"));
        clientId = m_host.state().push.clientIds.value(*userId);
        if (clientId.isEmpty())
            return failure(404, QStringLiteral("user %1 has submitted no client id").arg(*userId));
    }
    if (!isClientId(clientId))
        return failure(400, QStringLiteral("not a client id"));
    const QString id = QStringLiteral("payload-%1").arg(m_host.state().nextId());
    m_host.state().push.queues[clientId].append({id, request.body});
    // The payload is queued before deliver runs, so a waiting poll receives it together with any
    // payloads queued earlier.
    deliver(clientId);
    return answer({{QStringLiteral("RetCode"), 0}, {QStringLiteral("id"), id}, {QStringLiteral("clientid"), clientId}});
}

SimReply SimPushService::poll(const SimRequest &request)
{
    const QString clientId = request.queryValue(QStringLiteral("clientid"));
    if (!isClientId(clientId))
        return failure(400, QStringLiteral("poll needs a clientid"));
    // A newer poll of the same client replaces the one still waiting.
    endWait(clientId, payloads({}));
    // take removes the whole queue, so each payload is handed to exactly one immediate answer.
    const QList<SimPushState::Payload> queued = m_host.state().push.queues.take(clientId);
    if (!queued.isEmpty())
        return payloads(queued);
    // The poll is answered later, either by deliver with the queued payloads or by the timer after
    // pollWaitMs with an empty list, whichever comes first.
    return SimReply::later([this, clientId](const SimReply::Responder &respond) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, clientId] { endWait(clientId, payloads({})); });
        timer->start(m_host.state().push.pollWaitMs);
        m_waiting.insert(clientId, {respond, timer});
    });
}

void SimPushService::deliver(const QString &clientId)
{
    if (!m_waiting.contains(clientId))
        return;
    // The queue is read only after the payload has been appended by send, so the entry exists
    // here.
    QList<SimPushState::Payload> &queue = m_host.state().push.queues[clientId];
    // The entry leaves m_waiting before the response is sent, so a later poll cannot find this
    // responder again.
    const Waiting waiting = m_waiting.take(clientId);
    waiting.timer->deleteLater();
    // A client that went away leaves its payloads for its next poll.
    if (waiting.respond(payloads(queue)))
        m_host.state().push.queues.remove(clientId);
}

void SimPushService::endWait(const QString &clientId, const SimReply &reply)
{
    // Does nothing when the client has no waiting poll, as on every first poll.
    const auto waiting = m_waiting.constFind(clientId);
    if (waiting == m_waiting.constEnd())
        return;
    // The entry is copied and erased before respond runs, so the waiting slot is already free when
    // the reply goes out.
    const Waiting ended = *waiting;
    m_waiting.erase(waiting);
    ended.timer->deleteLater();
    ended.respond(reply);
}

SimReply SimPushService::submitClientId(const SimRequest &request, const ServiceHostSim::Handler &answering)
{
    const auto userId = userIdIn(request.param(QStringLiteral("qzuserid")));
    const QString clientId = request.param(QStringLiteral("clientid"));
    const bool wellFormed = userId && isClientId(clientId);
    // When no handler was registered earlier, the reply is built here: RetCode 0 for a well-formed
    // request and 1 otherwise.
    const SimReply reply = answering ? answering(request) : SimReply::json({{QStringLiteral("RetCode"), wellFormed ? 0 : 1}});
    const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
    // The id is recorded only when the request is well formed and the reply body parses to an
    // object with RetCode 0. A later accepted submission for the same user replaces the earlier
    // id.
    if (wellFormed && answer.contains(QStringLiteral("RetCode")) && answer.value(QStringLiteral("RetCode")).toInt(-1) == 0)
        m_host.state().push.clientIds.insert(*userId, clientId);
    return reply;
}
