#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

// Ordered key-value pairs of a query string or a form body. Keys and values
// are percent-escaped as UTF-8 when encoded (only letters, digits and "-._~"
// stay as they are), so a value holding "&", "=", "+", "#" or a space reaches
// the peer unchanged and never adds a parameter. Callers pass plain text,
// never text they escaped themselves.
class HttpQuery
{
public:
    using Item = QPair<QString, QString>;

    HttpQuery() = default;
    HttpQuery(std::initializer_list<Item> items);

    HttpQuery &add(const QString &key, const QString &value);
    HttpQuery &add(const QString &key, qint64 value);
    HttpQuery &append(const HttpQuery &other);

    const QList<Item> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }
    QString value(const QString &key) const;

    // "k1=v1&k2=v2", in the order the items were added.
    QByteArray encoded() const;
    static QByteArray escape(const QString &text);

private:
    QList<Item> m_items;
};
