#include "platform/net/HttpClient.h"

#include "platform/core/ServiceRegistry.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

QMutex policyLock;
HttpClient::TimeoutPolicy timeoutPolicy;

// Set and used on the main thread only.
QPointer<QNetworkAccessManager> given;
QPointer<QNetworkAccessManager> madeHere;

QNetworkAccessManager *manager()
{
    if (given)
        return given;
    if (!madeHere) {
        madeHere = new QNetworkAccessManager(QCoreApplication::instance());
        // Dropped while the event loop still runs: a reply cut short leaves
        // clean-up work that a manager destroyed with the application never
        // gets to finish.
        static const bool registered = (ServiceRegistry::add("HttpClient", [] { delete madeHere; }), true);
        Q_UNUSED(registered)
    }
    return madeHere;
}

// Why a reply ended before it was read, when we ended it.
enum class Cut { None, TimedOut, TooLarge };

// How much of a body the reply itself may hold before it stops reading its
// socket: the body is taken from it as it arrives, so this and the request's
// limit bound the memory a reply takes, however the peer sends it.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// What became of a reply so far: the body taken from it, and why we ended it.
struct Received
{
    Cut cut = Cut::None;
    QByteArray body;
};

// Moves what the reply holds into `received`, and ends the reply as soon as
// its body passes the limit.
void take(QNetworkReply *reply, qint64 limit, Received &received)
{
    if (received.cut != Cut::None)
        return;
    const QByteArray chunk = reply->readAll();
    if (received.body.size() + chunk.size() > limit) {
        received.cut = Cut::TooLarge;
        received.body.clear();
        reply->abort();
        return;
    }
    received.body += chunk;
}

// Ends the reply as soon as its announced or received size passes the limit,
// so a hostile peer cannot make the app hold more than that in memory: the
// reply keeps no more than kReadBufferBytes of its own, chunked or not.
void limitBody(QNetworkReply *reply, qint64 limit, const std::shared_ptr<Received> &received)
{
    reply->setReadBufferSize(kReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, received] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit && received->cut == Cut::None) {
            received->cut = Cut::TooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, received] { take(reply, limit, *received); });
}

HttpResult outcome(const HttpRequest &request, QNetworkReply *reply, Received &received)
{
    // What arrived with the end and was not announced by readyRead.
    take(reply, request.maxBodyBytes, received);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (received.cut) {
    case Cut::TimedOut:
        return HttpResult::failure(HttpResult::Error::TimedOut,
                                   QStringLiteral("no reply within %1 ms").arg(request.timeoutMs));
    case Cut::TooLarge:
        return HttpResult::failure(HttpResult::Error::TooLarge,
                                   QStringLiteral("reply body larger than %1 bytes").arg(request.maxBodyBytes));
    case Cut::None:
        break;
    }
    if (reply->error() == QNetworkReply::InsecureRedirectError
        || reply->error() == QNetworkReply::TooManyRedirectsError) {
        return HttpResult::failure(HttpResult::Error::Redirect,
                                   QStringLiteral("redirect to %1 not followed: %2")
                                       .arg(reply->attribute(QNetworkRequest::RedirectionTargetAttribute)
                                                .toUrl()
                                                .toDisplayString(),
                                            reply->errorString()));
    }
    if (status == 0 || (reply->error() != QNetworkReply::NoError && status / 100 == 2))
        return HttpResult::failure(HttpResult::Error::Network, reply->errorString());
    return HttpClient::evaluate(request, status, reply->rawHeader("Content-Type"), received.body);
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

void start(const HttpRequest &request, QPointer<QObject> context, bool hasContext,
           const HttpClient::Completion &completion)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &header : request.headers)
        networkRequest.setRawHeader(header.first, header.second);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // A redirect elsewhere would carry the request (a 307 or 308 its body,
    // the login's password) to a host the app never chose.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (request.ignoresLocalCache)
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply *reply = request.verb == "GET" && request.body.isEmpty()
        ? manager()->get(networkRequest)
        : manager()->sendCustomRequest(networkRequest, request.verb, request.body);

    auto received = std::make_shared<Received>();
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, received] {
        received->cut = Cut::TimedOut;
        reply->abort();
    });
    timer->start(HttpClient::effectiveTimeoutMs(request.timeoutMs));
    limitBody(reply, request.maxBodyBytes, received);

    QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
        timer->stop();
        reply->deleteLater();
        const HttpResult result = outcome(request, reply, *received);
        if (!hasContext || context)
            completion(result);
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
        start(request, guard, hasContext, completion);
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

void HttpClient::setNetworkAccessManager(QNetworkAccessManager *manager)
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
