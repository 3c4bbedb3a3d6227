#pragma once

#include "platform/net/HttpClient.h"

#include <QString>
#include <QUrl>

// The conventions every request to the service host follows. An endpoint is
// a path on the service host ("register.do") and a `method` value; the
// address is the host, "/", the path, then "?method=" and each further
// parameter, every value percent-escaped as UTF-8. Replies are JSON objects
// labelled "text/html"; completions run on the main thread (HttpClient).
// Nothing is kept between requests: the user is named only by `qzuserid`.
class ServiceRequest
{
public:
    static constexpr int kDefaultTimeoutMs = HttpRequest::kDefaultTimeoutMs;
    static constexpr int kStepDownloadTimeoutMs = 120000;
    static constexpr int kUploadTimeoutMs = 10000;   // multipart picture uploads
    static constexpr int kCardCallTimeoutMs = 10000; // transit-card opening calls

    // Base addresses: PACELET_SERVICE_HOST (PACELET_WEB_HOST,
    // PACELET_CLOUD_HOST) when set, else the settings `serviceHost`,
    // `webHost` and `cloudHost` of Configuration.
    static QUrl serviceHost();
    static QUrl webHost();
    static QUrl cloudHost();
    // The host of the application-version query: PACELET_UPDATE_HOST when
    // set, else the setting `updateHost`.
    static QUrl updateHost();

    // The service host's address for a path ("header/x.jpg", "log.do").
    static QUrl address(const QString &path);
    // The address of an endpoint with the method value first, then `params`.
    static QUrl address(const QString &path, const QString &method, const HttpQuery &params);
    // The address with parameters but no method value (the multipart uploads).
    static QUrl addressWithoutMethod(const QString &path, const HttpQuery &params);

    // GET, every parameter in the address; only "text/html" is accepted.
    static HttpRequest get(const QString &path, const QString &method, const HttpQuery &params = {});
    // The same GET to a path of the update host.
    static HttpRequest updateHostGet(const QString &path, const QString &method, const HttpQuery &params);
    // POST to the path; "method" and the parameters form-encoded in the body.
    static HttpRequest formPost(const QString &path, const QString &method, const HttpQuery &params);
    // POST with the parameters in the address and a JSON object as body.
    static HttpRequest jsonPost(const QString &path, const QString &method, const HttpQuery &params,
                                const QJsonObject &body);
    // POST with the parameters in the address and the user's text as the
    // body, "text/html; charset=utf-8"; any reply content type is accepted.
    static HttpRequest rawTextPost(const QString &path, const QString &method, const HttpQuery &params,
                                   const QString &text);
    // `text` as a raw-text body carries it to the host (what has no UTF-8
    // form dropped): the form to look for when reading it back.
    static QString rawTextAsSent(const QString &text);
    // GET that bypasses any local cache and accepts any content type (the
    // card-opening calls, with kCardCallTimeoutMs, and the firmware query).
    static HttpRequest directGet(const QString &path, const QString &method, const HttpQuery &params = {});

    // What the end of the session a request was sent in does to it.
    enum class AtSessionEnd {
        // The owner hears at once: its completion runs with a Cancelled
        // result (HttpResult::Error::Cancelled) and the reply is not read.
        // A request for a page goes with its page and hears nothing.
        Cancel,
        // The request only finishes a write the user already made on the host
        // (the photos of a posted moment, a chosen album photo): it goes on
        // and its completion gets the reply, which then writes nothing local.
        GoOn,
    };

    // Sends the request as part of `session` (the running one by default):
    // the completion runs once, with the reply or as `atSessionEnd` says when
    // the session ends first; a request of a session that has ended already
    // is not sent. Every request of the app goes out this way.
    static void send(const HttpRequest &request, QObject *context, HttpClient::Completion completion,
                     AtSessionEnd atSessionEnd = AtSessionEnd::Cancel, quint64 session = currentSession());
    // Completes `completion` as a request that the session's end cancelled.
    static void cancel(QObject *context, HttpClient::Completion completion);
    static bool isCancelled(const HttpResult &result) { return result.error == HttpResult::Error::Cancelled; }
    static quint64 currentSession();

    // The logged-in user's id (preference `UserId`) as sent in `qzuserid`;
    // 0 when none is stored.
    static qint64 userId();
};
