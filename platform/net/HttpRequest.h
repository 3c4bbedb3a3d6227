#pragma once

#include "platform/net/HttpQuery.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

// One HTTP request as HttpClient sends it, built by one of the request
// styles below. What the reply must be to count as a success is part of the
// request: an HTTP status of 2xx, a content type from the accepted list (any
// when the list is empty) and, unless switched off, a JSON object as body.
class HttpRequest
{
public:
    // The time-out of a request that does not name its own. A time-out
    // counts silence: it starts again whenever bytes go out or come in.
    static constexpr int kDefaultTimeoutMs = 60000;
    // The whole exchange is bounded too, as a multiple of the time-out, so
    // that a host trickling a byte now and then cannot hold a request (and
    // whatever waits on it) for long. A request for data ends within a few
    // time-outs; a picture or a file going up or coming down over a slow
    // link takes many times its time-out while its bytes keep moving, and
    // names the larger bound.
    static constexpr int kRequestWholeTimeouts = 2;
    static constexpr int kTransferWholeTimeouts = 30;
    // The largest reply body a request takes unless it names its own limit:
    // far above any JSON reply of the service, far below what a hostile
    // peer could make the app hold in memory. Downloads set their own.
    static constexpr qint64 kDefaultMaxBodyBytes = 8 * 1024 * 1024;
    // The largest picture the app downloads, and so the largest it uploads:
    // a picture it sends must be one its own image loader shows again.
    static constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;

    QByteArray verb = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutMs = kDefaultTimeoutMs;
    int wholeTimeouts = kRequestWholeTimeouts;
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
    QStringList acceptableContentTypes;
    bool expectsJsonObject = true;
    bool ignoresLocalCache = false;
    // Whether the network layer may send the request again on its own when
    // a connection closes before its answer: only for a GET that reads. A
    // request with another verb, or a GET that changes something on the
    // host (cleared here), goes out once: the host may have taken it.
    bool resendable = true;

    bool goesOutOnce() const { return !resendable || (verb != "GET" && verb != "HEAD"); }

    QByteArray header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);

    // `base` with the query appended ("?" or "&" as the base needs).
    static QUrl urlWithQuery(const QUrl &base, const HttpQuery &query);

    // Every parameter in the address; no body.
    static HttpRequest get(const QUrl &base, const HttpQuery &query = {});
    // POST to the address alone; the fields form-encoded in the body.
    static HttpRequest formPost(const QUrl &address, const HttpQuery &fields);
    // POST with the parameters in the address and a JSON object as body.
    static HttpRequest jsonPost(const QUrl &base, const HttpQuery &query, const QJsonObject &body);
    // POST with the parameters in the address and text as the UTF-8 body;
    // characters that have no UTF-8 form (unpaired surrogates) are dropped.
    static HttpRequest textPost(const QUrl &base, const HttpQuery &query, const QString &text,
                                const QByteArray &contentType);
    // POST of ready-made bytes.
    static HttpRequest post(const QUrl &address, const QByteArray &body, const QByteArray &contentType);

    static QByteArray utf8DroppingUnconvertible(const QString &text);
};
