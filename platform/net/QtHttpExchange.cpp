#include "platform/net/QtHttpExchange.h"

#include "platform/net/QtSentOnceBody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Why a reply ended before it was read, when we ended it.
enum class Cut { None, Silent, TooLong, TooLarge };

// How many redirects a write follows: its host may send it on once.
constexpr int kWriteRedirects = 1;

// How much of a body the reply itself may hold before it stops reading its
// socket.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// What became of a reply so far: the body taken from it, and why we ended it.
struct Received
{
    Cut cut = Cut::None;
    QByteArray body;
};

// The connection was never made, so the host got nothing of the request.
// Qt's unknown network error is left out: it may also end a connection that
// had carried the request.
bool neverConnected(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

HttpResult failure(HttpResult::Error error, const QString &cause)
{
    HttpResult result;
    result.error = error;
    result.errorText = cause;
    return result;
}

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

// Ends the reply as soon as its announced or received size passes the limit.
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

// A request's time-out counts silence; the whole exchange is still bounded
// by the request's multiple of it (HttpRequest::wholeTimeouts).
qint64 wholeExchangeMs(const HttpRequest &request, int timeoutMs)
{
    return qint64(timeoutMs) * std::max(1, request.wholeTimeouts);
}

NetworkBackend::HttpReply outcome(const HttpRequest &request, int timeoutMs, QNetworkReply *reply,
                                  Received &received)
{
    // What arrived with the end and was not announced by readyRead.
    take(reply, request.maxBodyBytes, received);
    NetworkBackend::HttpReply out;
    switch (received.cut) {
    case Cut::Silent:
        out.failure = failure(HttpResult::Error::TimedOut,
                              QStringLiteral("nothing sent or received for %1 ms").arg(timeoutMs));
        return out;
    case Cut::TooLong:
        out.failure = failure(HttpResult::Error::TimedOut,
                              QStringLiteral("not done within %1 ms").arg(wholeExchangeMs(request, timeoutMs)));
        return out;
    case Cut::TooLarge:
        out.failure = failure(HttpResult::Error::TooLarge,
                              QStringLiteral("reply body larger than %1 bytes").arg(request.maxBodyBytes));
        return out;
    case Cut::None:
        break;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::InsecureRedirectError
        || reply->error() == QNetworkReply::TooManyRedirectsError) {
        out.failure = failure(HttpResult::Error::Redirect,
                              QStringLiteral("redirect to %1 not followed: %2")
                                  .arg(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl().toDisplayString(),
                                       reply->errorString()));
        return out;
    }
    if (reply->error() == QNetworkReply::ContentReSendError) {
        // A write's body goes out once: Qt wanted to send it again, after its
        // connection closed before an answer.
        out.failure = failure(HttpResult::Error::Network,
                              QStringLiteral("the request went out and was not sent again"));
        return out;
    }
    if (status == 0 || (reply->error() != QNetworkReply::NoError && status / 100 == 2)) {
        out.failure = failure(status == 0 && neverConnected(reply->error()) ? HttpResult::Error::Unreachable
                                                                             : HttpResult::Error::Network,
                              reply->errorString());
        return out;
    }
    out.status = status;
    out.contentType = reply->rawHeader("Content-Type");
    out.body = received.body;
    return out;
}

QNetworkRequest networkRequest(const HttpRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &header : request.headers)
        networkRequest.setRawHeader(header.first, header.second);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // A redirect elsewhere would carry the request (a 307 or 308 its body,
    // the login's password) to a host the app never chose. Qt follows a
    // write's 307 or 308 by sending its body again, which a write's body
    // refuses: a write's redirects are judged here (writeGoesOnTo).
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                request.goesOutOnce() ? QNetworkRequest::ManualRedirectPolicy
                                                      : QNetworkRequest::SameOriginRedirectPolicy);
    if (request.ignoresLocalCache)
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return networkRequest;
}

QNetworkReply *sendThrough(QNetworkAccessManager *manager, const HttpRequest &request)
{
    if (!request.goesOutOnce()) {
        return request.verb == "GET" && request.body.isEmpty()
            ? manager->get(networkRequest(request))
            : manager->sendCustomRequest(networkRequest(request), request.verb, request.body);
    }
    // Qt sends a request again when its connection closes before an answer,
    // whatever its verb; a body it cannot rewind stops that, so a write goes
    // out once (an empty one too, on a GET that changes something).
    QNetworkRequest once = networkRequest(request);
    once.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
    auto *body = new QtSentOnceBody(request.body);
    QNetworkReply *reply = manager->sendCustomRequest(once, request.verb, body);
    body->setParent(reply);
    return reply;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

// Where a write goes on when its answer is a 307 or 308: the host did not
// carry it out and names where the same request is to go. A 301, 302 or
// 303 is the write's answer itself: after a 303 the host carried it out, and
// after a 301 or 302 it may have (a gateway that passed it on); what the
// page they point to answers is not the write's answer, so it is not asked.
std::optional<QUrl> writeGoesOnTo(const HttpRequest &request, QNetworkReply *reply, int status)
{
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if ((status != 307 && status != 308) || !target.isValid())
        return std::nullopt;
    return request.url.resolved(target.toUrl());
}

NetworkBackend::HttpReply unfollowed(const QUrl &target, const QString &why)
{
    NetworkBackend::HttpReply out;
    out.failure = failure(HttpResult::Error::Redirect,
                          QStringLiteral("redirect to %1 not followed: %2").arg(target.toDisplayString(), why));
    return out;
}

// A timer, owned by the reply, that ends it for `why` after `ms`.
QTimer *cutAfter(QNetworkReply *reply, qint64 ms, Cut why, const std::shared_ptr<Received> &received)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    QObject::connect(timer, &QTimer::timeout, reply, [reply, why, received] {
        if (received->cut != Cut::None)
            return;
        received->cut = why;
        reply->abort();
    });
    timer->start();
    return timer;
}

void exchange(QNetworkAccessManager *manager, const HttpRequest &request, int timeoutMs,
              std::function<void(const NetworkBackend::HttpReply &)> done, int redirectsLeft, bool laterLeg)
{
    auto received = std::make_shared<Received>();
    QNetworkReply *reply = sendThrough(manager, request);

    QTimer *silence = cutAfter(reply, timeoutMs, Cut::Silent, received);
    QTimer *whole = cutAfter(reply, wholeExchangeMs(request, timeoutMs), Cut::TooLong, received);
    // Every byte that goes out or comes in starts the silence again.
    const auto moved = [silence] { silence->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, silence, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, silence, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, silence, moved);
    limitBody(reply, request.maxBodyBytes, received);
    if (auto *body = reply->findChild<QtSentOnceBody *>()) {
        // The redirect's head reaches the reply before Qt rewinds the body.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, body, [reply, body] {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 3)
                body->allowRewind();
        });
    }

    QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
        silence->stop();
        whole->stop();
        reply->deleteLater();
        NetworkBackend::HttpReply out = outcome(request, timeoutMs, reply, *received);
        out.redirected = laterLeg;
        const std::optional<QUrl> target = request.goesOutOnce() && !out.failure
            ? writeGoesOnTo(request, reply, out.status)
            : std::nullopt;
        if (!target) {
            done(out);
        } else if (!sameOrigin(*target, request.url)) {
            done(unfollowed(*target, QStringLiteral("another host")));
        } else if (redirectsLeft == 0) {
            done(unfollowed(*target, QStringLiteral("a write follows one redirect")));
        } else {
            HttpRequest onward = request;
            onward.url = *target;
            exchange(manager, onward, timeoutMs, done, redirectsLeft - 1, true);
        }
    });
}

} // namespace

void QtHttpExchange::start(QNetworkAccessManager *manager, const HttpRequest &request, int timeoutMs,
                           std::function<void(const NetworkBackend::HttpReply &)> done)
{
    exchange(manager, request, timeoutMs, std::move(done), kWriteRedirects, false);
}
