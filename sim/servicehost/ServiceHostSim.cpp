/*
 * Runs the simulated HTTP host. Each accepted socket becomes a SimHttpConnection that passes
 * requests to receive(), which holds them while paused or sends them through handle() and then
 * answerWhenDue(). handle() records the request, applies the per-method redirect switch, and asks
 * answer(), which tries a preload, then the handler with its refusal, after-handling and
 * dropped-field faults, then a stored file for a GET, then a 404. Path and method form one key, so
 * handlers, preloads and requestsTo match requests alike. The constructor installs every endpoint
 * group, the push service last.
 */
#include "sim/servicehost/ServiceHostSim.h"

#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimDeviceEndpoints.h"
#include "sim/servicehost/SimFirmwareEndpoints.h"
#include "sim/servicehost/SimGameEndpoints.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "sim/servicehost/SimMomentReplyEndpoints.h"
#include "sim/servicehost/SimHttpConnection.h"
#include "sim/servicehost/SimProfileEndpoints.h"
#include "sim/servicehost/SimPushService.h"
#include "sim/servicehost/SimQQEndpoints.h"
#include "sim/servicehost/SimRankEndpoints.h"
#include "sim/servicehost/SimFollowEndpoints.h"
#include "sim/servicehost/SimHomePageEndpoints.h"
#include "sim/servicehost/SimRelativeEndpoints.h"
#include "sim/servicehost/SimStepEndpoints.h"
#include "sim/servicehost/SimTrafficEndpoints.h"
#include "sim/servicehost/SimUploadEndpoints.h"
#include "sim/servicehost/SimWebEndpoints.h"

#include <QJsonDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

ServiceHostSim::ServiceHostSim(QObject *parent)
    : QObject(parent)
{
    // One newConnection signal can stand for several sockets, so the loop drains them all. Each
    // connection is parented to the host and takes the connection options current at accept time.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto *connection = new SimHttpConnection(
                socket, [this](const SimRequest &request) { return receive(request); }, m_connectionOptions, this);
            connection->setIdleClosedObserver([this] { ++m_idleClosedCount; });
        }
    });
    SimUploadEndpoints::install(*this);
    SimAccountEndpoints::install(*this);
    SimDeviceEndpoints::install(*this);
    SimStepEndpoints::install(*this);
    SimRelativeEndpoints::install(*this);
    SimFollowEndpoints::install(*this);
    SimHomePageEndpoints::install(*this);
    SimWebEndpoints::install(*this);
    SimProfileEndpoints::install(*this);
    SimFirmwareEndpoints::install(*this);
    SimMomentEndpoints::install(*this);
    SimMomentReplyEndpoints::install(*this);
    SimRankEndpoints::install(*this);
    SimQQEndpoints::install(*this);
    SimTrafficEndpoints::install(*this);
    SimGameEndpoints::install(*this);
    // Last: it takes the client-id submission only when no group took it.
    SimPushService::install(*this);
    // The redirect page is an ordinary handler without a method. It returns m_redirectPage as it
    // stands when the request arrives, so setRedirectPage works at any time.
    addHandler(kRedirectPagePath, QString(), [this](const SimRequest &) { return m_redirectPage; });
}

bool ServiceHostSim::listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }

quint16 ServiceHostSim::port() const { return m_server.serverPort(); }

QUrl ServiceHostSim::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port())); }
QUrl ServiceHostSim::webHostUrl() const { return QUrl(urlFor(QStringLiteral("web/"))); }
QUrl ServiceHostSim::cloudHostUrl() const { return QUrl(urlFor(QStringLiteral("cloud"))); }

QString ServiceHostSim::urlFor(const QString &path) const { return baseUrl().toString() + path; }

// Example: path "/web/x/" with method "get" gives "web/x\nget", so paths with or without outer
// slashes share a key.
QString ServiceHostSim::endpointKey(QString path, const QString &method)
{
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path + QLatin1Char('\n') + method;
}

void ServiceHostSim::addHandler(const QString &path, const QString &method, Handler handler)
{
    // Inserting again under the same key replaces the earlier handler.
    m_handlers.insert(endpointKey(path, method), std::move(handler));
}

ServiceHostSim::Handler ServiceHostSim::handler(const QString &path, const QString &method) const
{
    return m_handlers.value(endpointKey(path, method));
}

void ServiceHostSim::setAfterHandling(const QString &method, AfterHandling after)
{
    m_afterHandling.insert(method, after);
}

void ServiceHostSim::setRedirectFirst(const QString &method, int status)
{
    m_redirectFirst.insert(method, status);
}

void ServiceHostSim::preload(const QString &path, const QString &method, const SimReply &reply)
{
    m_preloads.insert(endpointKey(path, method), reply);
}

void ServiceHostSim::preloadJson(const QString &path, const QString &method, const QJsonObject &reply)
{
    preload(path, method, SimReply::json(reply));
}

void ServiceHostSim::clearPreloads() { m_preloads.clear(); }

QList<SimRequest> ServiceHostSim::requestsTo(const QString &path, const QString &method) const
{
    QList<SimRequest> matching;
    const QString key = endpointKey(path, method);
    for (const SimRequest &request : m_requests) {
        if (endpointKey(request.path, request.methodValue()) == key)
            matching.append(request);
    }
    return matching;
}

void ServiceHostSim::setRequestObserver(std::function<void(const SimRequest &)> observer)
{
    m_observer = std::move(observer);
}

SimReply ServiceHostSim::handle(const SimRequest &request)
{
    m_requests.append(request);
    if (m_observer)
        m_observer(request);
    // A request already marked with kRedirectedKey is never redirected again, so the 307/308 round
    // trip ends after one hop. Example: "/a.do?x=1" becomes "/a.do?x=1&redirected=1"; a target
    // without a query gets "?redirected=1".
    const int redirect = request.queryValue(kRedirectedKey).isEmpty() ? m_redirectFirst.value(request.methodValue()) : 0;
    if (redirect == 307 || redirect == 308) {
        const char separator = request.target.contains('?') ? '&' : '?';
        return SimReply::redirect(request.target + separator + kRedirectedKey.toLatin1() + "=1", redirect);
    }
    // Any other non-zero status redirects only after the request was handled and answered with a
    // plain 2xx. Hangs, deferred, closing and error replies go out as they are. The redirect
    // points to kRedirectPagePath with write=<method>.
    const SimReply reply = answer(request);
    const bool answered = reply.status / 100 == 2 && !reply.hang && !reply.deferred && !reply.closeUnanswered;
    if (redirect != 0 && answered)
        return SimReply::redirect("/" + kRedirectPagePath.toLatin1() + "?write=" + request.methodValue().toUtf8(),
                                  redirect);
    return reply;
}

SimReply ServiceHostSim::answer(const SimRequest &request)
{
    const QString key = endpointKey(request.path, request.methodValue());
    // Preloads come before refusals and after-handling faults, and they are not used up.
    if (const auto preloaded = m_preloads.constFind(key); preloaded != m_preloads.constEnd())
        return *preloaded;
    if (const auto handler = m_handlers.constFind(key); handler != m_handlers.constEnd()) {
        // refuseNext counts down per request: with a count of 2, the next two requests get RetCode
        // 1 and the third reaches the handler. A permanent refusal still uses up the count.
        const auto next = m_refusedNext.find(request.methodValue());
        const bool refusedOnce = next != m_refusedNext.end() && *next > 0;
        if (refusedOnce)
            --*next;
        if (m_refused.contains(request.methodValue()) || refusedOnce)
            return SimReply::json(QJsonObject{{QStringLiteral("RetCode"), 1}});
        // The handler runs before the after-handling switch, so a closed or 502 answer still
        // leaves the handler's state change in place.
        SimReply reply = (*handler)(request);
        switch (m_afterHandling.value(request.methodValue(), AfterHandling::Answer)) {
        case AfterHandling::CloseUnanswered:
            return SimReply::closing();
        case AfterHandling::BadGateway:
            return SimReply::text("<html><body>502 Bad Gateway</body></html>", 502, "text/html");
        case AfterHandling::Answer:
            break;
        }
        if (const auto field = m_droppedFields.constFind(request.methodValue()); field != m_droppedFields.constEnd())
            reply = withoutField(reply, *field);
        return reply;
    }
    // Stored files are found by the request's own path, not by the trimmed endpoint key.
    if (request.verb == "GET") {
        if (const auto file = m_state.files.constFind(request.path); file != m_state.files.constEnd()) {
            if (const QByteArray thumbnail = SimMomentEndpoints::thumbnail(*file, request.rawQuery); !thumbnail.isEmpty())
                return SimReply::text(thumbnail, 200, "image/jpeg");
            return SimReply::text(*file, 200, "application/octet-stream");
        }
    }
    return SimReply::text("no endpoint " + request.path.toUtf8() + " method " + request.methodValue().toUtf8(), 404,
                          "text/plain");
}

SimReply ServiceHostSim::withoutField(const SimReply &reply, const QString &field)
{
    // A body that is not a JSON object parses to an empty object, which has no field, so the reply
    // returns unchanged.
    QJsonObject object = QJsonDocument::fromJson(reply.body).object();
    if (!object.contains(field))
        return reply;
    object.remove(field);
    return SimReply::json(object, reply.status);
}

SimReply ServiceHostSim::receive(const SimRequest &request)
{
    // While paused the request is neither recorded nor handled; only its responder is kept, and
    // resume() handles it later.
    if (!m_paused)
        return answerWhenDue(request.methodValue(), handle(request));
    return SimReply::later([this, request](SimReply::Responder respond) {
        m_held.append({request, std::move(respond)});
    });
}

SimReply ServiceHostSim::answerWhenDue(const QString &method, const SimReply &reply)
{
    // Deferred and hanging replies skip holds and delays.
    if (reply.deferred || reply.hang)
        return reply;
    // A hold on a method comes before any delay set for it.
    if (m_answersHeld.contains(method)) {
        return SimReply::later([this, method, reply](SimReply::Responder respond) {
            m_heldAnswers.append({method, reply, std::move(respond)});
        });
    }
    if (const auto delay = m_answerDelays.constFind(method); delay != m_answerDelays.constEnd()) {
        return SimReply::later([this, delayMs = *delay, reply](SimReply::Responder respond) {
            // The timer's context is this host, so the answer is dropped if the host is destroyed
            // first.
            QTimer::singleShot(delayMs, this, [reply, respond = std::move(respond)] { respond(reply); });
        });
    }
    return reply;
}

void ServiceHostSim::releaseAnswers(const QString &method)
{
    // Removing the hold first lets answers to later requests go out at once. Answers held for
    // other methods are put back in their order.
    m_answersHeld.remove(method);
    QList<HeldAnswer> still;
    for (HeldAnswer &each : std::exchange(m_heldAnswers, {})) {
        if (each.method == method)
            each.respond(each.reply);
        else
            still.append(std::move(each));
    }
    m_heldAnswers = std::move(still);
}

qsizetype ServiceHostSim::heldAnswerCount(const QString &method) const
{
    return std::count_if(m_heldAnswers.cbegin(), m_heldAnswers.cend(),
                         [&](const HeldAnswer &each) { return each.method == method; });
}

qsizetype ServiceHostSim::heldCount(const QString &method) const
{
    return std::count_if(m_held.cbegin(), m_held.cend(),
                         [&](const HeldRequest &each) { return each.request.methodValue() == method; });
}

void ServiceHostSim::resume()
{
    m_paused = false;
    // Each held request now goes through handle(), which records it, but not through
    // answerWhenDue, so holds and delays do not apply to it. A hang sends no answer.
    const QList<HeldRequest> held = std::exchange(m_held, {});
    for (const HeldRequest &each : held) {
        const SimReply reply = handle(each.request);
        if (reply.deferred)
            reply.deferred(each.respond);
        else if (!reply.hang)
            each.respond(reply);
    }
}
