/*
 * Builds HttpRequests: each request style sets verb, url, body and a Content-Type header, and
 * urlWithQuery appends escaped parameters to the address. Headers are looked up and replaced
 * regardless of letter case.
 */
#include "platform/net/HttpRequest.h"

#include <QJsonDocument>

namespace {
const QByteArray kContentType = "Content-Type";
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    // Only a name not present in any case is appended, so setting "content-type" after
    // "Content-Type" replaces the value and does not add a second header.
    headers.append({name, value});
}

QUrl HttpRequest::urlWithQuery(const QUrl &base, const HttpQuery &query)
{
    if (query.isEmpty())
        return base;
    QByteArray encoded = base.toEncoded();
    encoded += base.hasQuery() ? '&' : '?';
    encoded += query.encoded();
    // In StrictMode, text that does not parse gives an invalid QUrl, not a corrected one.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

HttpRequest HttpRequest::get(const QUrl &base, const HttpQuery &query)
{
    HttpRequest request;
    request.url = urlWithQuery(base, query);
    return request;
}

HttpRequest HttpRequest::formPost(const QUrl &address, const HttpQuery &fields)
{
    // The fields go into the body, so the address is used exactly as given.
    return post(address, fields.encoded(), "application/x-www-form-urlencoded");
}

HttpRequest HttpRequest::jsonPost(const QUrl &base, const HttpQuery &query, const QJsonObject &body)
{
    return post(urlWithQuery(base, query), QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
}

HttpRequest HttpRequest::textPost(const QUrl &base, const HttpQuery &query, const QString &text,
                                  const QByteArray &contentType)
{
    return post(urlWithQuery(base, query), utf8DroppingUnconvertible(text), contentType);
}

HttpRequest HttpRequest::post(const QUrl &address, const QByteArray &body, const QByteArray &contentType)
{
    HttpRequest request;
    request.verb = "POST";
    request.url = address;
    request.body = body;
    request.setHeader(kContentType, contentType);
    return request;
}

QByteArray HttpRequest::utf8DroppingUnconvertible(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += text.at(++i);
        } else if (!c.isSurrogate()) {
            clean += c;
        }
    }
    return clean.toUtf8();
}
