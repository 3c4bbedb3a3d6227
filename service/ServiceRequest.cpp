/*
 * Builds the addresses and requests of the service host and sends them. Each base host is read at
 * every call, from an environment variable or else from Configuration. Endpoint addresses put
 * "method" first and the other parameters after it. Most builders accept only "text/html" replies;
 * rawTextPost and directGet set no such limit. send() either passes a request straight to
 * HttpClient (GoOn), or hops to the main thread, drops it when its session has ended, and
 * registers its completion with SessionRequests so that a later session end can complete it.
 */
#include "service/ServiceRequest.h"

#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "platform/core/Configuration.h"
#include "platform/core/UserDefaults.h"
#include "service/SessionRequests.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {

const QString kReplyContentType = QStringLiteral("text/html");

QUrl configuredHost(const char *environmentName, const QString &settingKey)
{
    // An empty variable counts as unset, so the setting is used.
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    return QUrl(fromEnvironment.isEmpty() ? Configuration::value(settingKey) : fromEnvironment);
}

QUrl pathOn(const QUrl &host, const QString &path)
{
    QByteArray base = host.toEncoded();
    while (base.endsWith('/'))
        base.chop(1);
    // "/" stays unescaped so "header/x.jpg" remains two segments. In StrictMode a malformed result
    // gives an invalid QUrl instead of a repaired one.
    return QUrl::fromEncoded(base + '/' + QUrl::toPercentEncoding(path, "/"), QUrl::StrictMode);
}

HttpRequest acceptingHtml(HttpRequest request)
{
    request.acceptableContentTypes = {kReplyContentType};
    return request;
}

HttpQuery withMethod(const QString &method, const HttpQuery &params)
{
    // For example, method "picuptoken" with qzuserid 42 gives the order method=picuptoken, then
    // qzuserid=42.
    return HttpQuery{{QStringLiteral("method"), method}}.append(params);
}

} // namespace

QUrl ServiceRequest::serviceHost() { return configuredHost("PACELET_SERVICE_HOST", QStringLiteral("serviceHost")); }
QUrl ServiceRequest::webHost() { return configuredHost("PACELET_WEB_HOST", QStringLiteral("webHost")); }
QUrl ServiceRequest::cloudHost() { return configuredHost("PACELET_CLOUD_HOST", QStringLiteral("cloudHost")); }
QUrl ServiceRequest::updateHost() { return configuredHost("PACELET_UPDATE_HOST", QStringLiteral("updateHost")); }

QUrl ServiceRequest::address(const QString &path) { return pathOn(serviceHost(), path); }

QUrl ServiceRequest::address(const QString &path, const QString &method, const HttpQuery &params)
{
    return addressWithoutMethod(path, withMethod(method, params));
}

QUrl ServiceRequest::addressWithoutMethod(const QString &path, const HttpQuery &params)
{
    return HttpRequest::urlWithQuery(address(path), params);
}

HttpRequest ServiceRequest::get(const QString &path, const QString &method, const HttpQuery &params)
{
    return acceptingHtml(HttpRequest::get(address(path, method, params)));
}

HttpRequest ServiceRequest::updateHostGet(const QString &path, const QString &method, const HttpQuery &params)
{
    // Unlike get(), the query is handed to HttpRequest::get separately rather than built into the
    // address.
    return acceptingHtml(HttpRequest::get(pathOn(updateHost(), path), withMethod(method, params)));
}

HttpRequest ServiceRequest::formPost(const QString &path, const QString &method, const HttpQuery &params)
{
    HttpRequest request = HttpRequest::formPost(address(path), withMethod(method, params));
    request.acceptableContentTypes = {kReplyContentType};
    return request;
}

HttpRequest ServiceRequest::jsonPost(const QString &path, const QString &method, const HttpQuery &params,
                                     const QJsonObject &body)
{
    HttpRequest request = HttpRequest::jsonPost(address(path), withMethod(method, params), body);
    request.acceptableContentTypes = {kReplyContentType};
    return request;
}

HttpRequest ServiceRequest::rawTextPost(const QString &path, const QString &method, const HttpQuery &params,
                                        const QString &text)
{
    // No acceptableContentTypes is set, so any reply type is accepted.
    return HttpRequest::textPost(address(path), withMethod(method, params), text, "text/html; charset=utf-8");
}

QString ServiceRequest::rawTextAsSent(const QString &text)
{
    // Round-trips the text through the same conversion the body uses, so characters without a
    // UTF-8 form disappear here too.
    return QString::fromUtf8(HttpRequest::utf8DroppingUnconvertible(text));
}

HttpRequest ServiceRequest::directGet(const QString &path, const QString &method, const HttpQuery &params)
{
    HttpRequest request = HttpRequest::get(address(path, method, params));
    // No acceptingHtml, so any content type is accepted.
    request.ignoresLocalCache = true;
    return request;
}

quint64 ServiceRequest::currentSession() { return UserSession::current(); }

void ServiceRequest::send(const HttpRequest &request, QObject *context, HttpClient::Completion completion,
                          AtSessionEnd atSessionEnd, quint64 session)
{
    // GoOn skips the thread hop, the session check and tracking: the request is sent even when its
    // session has already ended.
    if (atSessionEnd == AtSessionEnd::GoOn) {
        HttpClient::send(request, context, std::move(completion));
        return;
    }
    // The session's requests are kept on the main thread, where it ends.
    if (QThread::currentThread() != qApp->thread()) {
        const QPointer<QObject> guard(context);
        // The queued call re-enters send() on the main thread. A context that was given and is
        // destroyed before then drops the request, while a null context still sends.
        QMetaObject::invokeMethod(qApp, [=] {
            if (!context || guard)
                send(request, guard, completion, atSessionEnd, session);
        }, Qt::QueuedConnection);
        return;
    }
    // The check runs on the main thread, where the session ends, so it cannot interleave with that
    // change.
    if (!UserSession::isCurrent(session)) {
        cancel(context, std::move(completion));
        return;
    }
    // track() wraps the completion so that the session's end can complete it as cancelled, as
    // ServiceRequest::cancel does here when the session has already ended.
    HttpClient::send(request, context, SessionRequests::shared().track(session, context, std::move(completion)));
}

void ServiceRequest::cancel(QObject *context, HttpClient::Completion completion)
{
    SessionRequests::cancel(context, std::move(completion));
}

qint64 ServiceRequest::userId()
{
    return UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
}
