#include "platform/net/HttpClient.h"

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

// Lives on the main thread, made on first use there.
QNetworkAccessManager *manager()
{
    static QPointer<QNetworkAccessManager> shared;
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return shared;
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
    if (request.ignoresLocalCache)
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply *reply = request.verb == "GET" && request.body.isEmpty()
        ? manager()->get(networkRequest)
        : manager()->sendCustomRequest(networkRequest, request.verb, request.body);

    auto timedOut = std::make_shared<bool>(false);
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(HttpClient::effectiveTimeoutMs(request.timeoutMs));

    // A body past the limit is not read to its end: the announced length or
    // the bytes so far stop it.
    auto tooLarge = std::make_shared<bool>(false);
    if (request.maxBodyBytes >= 0) {
        const qint64 limit = request.maxBodyBytes;
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, limit](qint64 received, qint64 total) {
            if (!*tooLarge && (received > limit || total > limit)) {
                *tooLarge = true;
                reply->abort();
            }
        });
    }

    QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
        timer->stop();
        reply->deleteLater();
        HttpResult result;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*timedOut) {
            result = HttpResult::failure(HttpResult::Error::TimedOut,
                                         QStringLiteral("no reply within %1 ms").arg(request.timeoutMs));
        } else if (*tooLarge) {
            result = HttpResult::failure(HttpResult::Error::TooLarge,
                                         QStringLiteral("reply body over %1 bytes").arg(request.maxBodyBytes));
        } else if (status == 0 || (reply->error() != QNetworkReply::NoError && status / 100 == 2)) {
            result = HttpResult::failure(HttpResult::Error::Network, reply->errorString());
        } else {
            result = HttpClient::evaluate(request, status, reply->rawHeader("Content-Type"), reply->readAll());
        }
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

void HttpClient::setTimeoutPolicy(TimeoutPolicy policy)
{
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
