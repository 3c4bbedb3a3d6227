#include "platform/net/HttpClient.h"

#include "platform/core/FirstFrameGate.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/net/NetworkModule.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMutex>
#include <QPointer>

namespace {

QMutex policyLock;
HttpClient::TimeoutPolicy timeoutPolicy;

// Set and used on the main thread only.
QPointer<QObject> given;
QPointer<QObject> madeHere;

QObject *manager(NetworkBackend &network)
{
    if (given)
        return given;
    if (!madeHere) {
        madeHere = network.makeAccessManager(QCoreApplication::instance());
        // Dropped while the event loop still runs: a reply cut short leaves
        // clean-up work that a manager destroyed with the application never
        // gets to finish.
        static const bool registered = (ServiceRegistry::add("HttpClient", [] { delete madeHere; }), true);
        Q_UNUSED(registered)
    }
    return madeHere;
}

// Runs `work` on the main thread after the caller has returned.
void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

QByteArray mimeType(const QByteArray &contentType)
{
    return contentType.split(';').first().trimmed().toLower();
}

// The manager for a request's second going: one of its own, so that it goes
// on a connection of its own, unless a test gave the manager. It goes with
// the app's manager at the latest (a test's reset).
QObject *freshManager(NetworkBackend &network)
{
    return given ? given.data() : network.makeAccessManager(manager(network));
}

// Whether an answer says that the host never read the request as it was
// written: a 408 (HttpResult::saysHostReadNoRequest) to its first leg. Qt
// takes the unasked 408 with which a host closes a kept-alive connection it
// lets go for the answer to the next request it writes on that connection,
// which the host, gone, never reads. Such a request goes once more, on a new
// connection, a write as well as a read, since the host has nothing of it; a
// second 408 is the result. A 408 to a later leg of a redirect sends nothing
// again: the request as written did reach the host.
bool hostReadNoRequest(const NetworkBackend::HttpReply &reply)
{
    return !reply.failure && !reply.redirected && HttpResult::saysHostReadNoRequest(reply.status);
}

void start(const HttpRequest &request, QPointer<QObject> context, bool hasContext,
           const HttpClient::Completion &completion, bool again = false)
{
    NetworkBackend &network = NetworkModule::shared().backend();
    QObject *through = again ? freshManager(network) : manager(network);
    network.sendHttp(through, request, HttpClient::effectiveTimeoutMs(request.timeoutMs),
                     [=](const NetworkBackend::HttpReply &reply) {
                         if (again && through != given)
                             through->deleteLater();
                         if (hasContext && !context)
                             return;
                         // The one time a write goes again: the host did not read it.
                         if (!again && hostReadNoRequest(reply)) {
                             start(request, context, hasContext, completion, true);
                             return;
                         }
                         completion(reply.failure ? *reply.failure
                                                  : HttpClient::evaluate(request, reply.status, reply.contentType,
                                                                         reply.body));
                     });
}

} // namespace

void HttpClient::send(const HttpRequest &request, QObject *context, Completion completion)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    onMainThread([request, guard, hasContext, completion = std::move(completion)] {
        if (hasContext && !guard)
            return;
        // A request made while a launch builds its first frame goes out once
        // that frame is shown: no answer could reach the frame, and the
        // network's set-up would only delay it.
        FirstFrameGate::shared().whenOpen(QCoreApplication::instance(), [request, guard, hasContext, completion] {
            if (!hasContext || guard)
                start(request, guard, hasContext, completion);
        });
    });
}

void HttpClient::fail(const HttpResult &result, QObject *context, Completion completion)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    onMainThread([result, guard, hasContext, completion = std::move(completion)] {
        if (!hasContext || guard)
            completion(result);
    });
}

void HttpClient::setNetworkAccessManager(QObject *manager)
{
    given = manager;
}

void HttpClient::setTimeoutPolicy(TimeoutPolicy policy)
{
    // A changed policy is process-wide; tests start each case with the real one.
    static const bool registered = (ServiceRegistry::add("HttpClient timeouts", [] { setTimeoutPolicy({}); }), true);
    Q_UNUSED(registered)
    QMutexLocker locker(&policyLock);
    timeoutPolicy = std::move(policy);
}

int HttpClient::effectiveTimeoutMs(int requestedMs)
{
    QMutexLocker locker(&policyLock);
    return timeoutPolicy ? timeoutPolicy(requestedMs) : requestedMs;
}

HttpResult HttpClient::evaluate(const HttpRequest &request, int httpStatus, const QByteArray &contentType,
                                const QByteArray &body)
{
    HttpResult result;
    result.httpStatus = httpStatus;
    result.contentType = contentType;
    result.body = body;
    if (httpStatus / 100 != 2) {
        result.error = HttpResult::Error::HttpStatus;
        result.errorText = QStringLiteral("HTTP status %1").arg(httpStatus);
        return result;
    }
    if (!request.acceptableContentTypes.isEmpty()
        && !request.acceptableContentTypes.contains(QString::fromLatin1(mimeType(contentType)), Qt::CaseInsensitive)) {
        result.error = HttpResult::Error::ContentType;
        result.errorText = QStringLiteral("unaccepted content type \"%1\"").arg(QString::fromLatin1(contentType));
        return result;
    }
    if (request.expectsJsonObject) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (!document.isObject()) {
            result.error = HttpResult::Error::NotJson;
            result.errorText = parseError.error != QJsonParseError::NoError
                ? QStringLiteral("reply is not JSON: %1").arg(parseError.errorString())
                : QStringLiteral("reply is JSON but not an object");
            return result;
        }
        result.json = document.object();
    }
    return result;
}
