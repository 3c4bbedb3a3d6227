/*
 * Keeps key-value pairs in the order added and renders them as a percent-escaped "k=v&k=v" string.
 * add and append only extend the list, so a repeated key is kept twice and value() sees its first
 * entry.
 */
#include "platform/net/HttpQuery.h"

#include <QUrl>

HttpQuery::HttpQuery(std::initializer_list<Item> items)
    : m_items(items)
{
}

HttpQuery &HttpQuery::add(const QString &key, const QString &value)
{
    m_items.append({key, value});
    return *this;
}

HttpQuery &HttpQuery::add(const QString &key, qint64 value)
{
    return add(key, QString::number(value));
}

HttpQuery &HttpQuery::append(const HttpQuery &other)
{
    m_items.append(other.m_items);
    return *this;
}

// Returns the first item with this key, or an empty string when none has it.
QString HttpQuery::value(const QString &key) const
{
    for (const Item &item : m_items) {
        if (item.first == key)
            return item.second;
    }
    return {};
}

QByteArray HttpQuery::escape(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

QByteArray HttpQuery::encoded() const
{
    QByteArray out;
    for (const Item &item : m_items) {
        // The '&' goes before every item but the first, so add("q", "a b&c") alone encodes as
        // "q=a%20b%26c".
        if (!out.isEmpty())
            out += '&';
        out += escape(item.first) + '=' + escape(item.second);
    }
    return out;
}
