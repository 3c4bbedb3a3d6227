#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// The simulated QQ open API's state: the access tokens it issued (each for
// one open id and app id, until its expiry) and the step reports it took.
class SimQQ
{
public:
    static constexpr qint64 kTokenLifetimeS = 7776000; // 90 days

    struct Token
    {
        QString openId;
        QString appId;
        qint64 expiresAtMs = 0;
    };

    // A new token for the open id and app id.
    QString issue(const QString &openId, const QString &appId);
    // Whether the token was issued for that open id and app id and is unexpired.
    bool accepts(const QString &token, const QString &openId, const QString &appId) const;

    QHash<QString, Token> tokens;
    // The reports taken, oldest first, as their form fields.
    QList<QJsonObject> reports;

    // Milliseconds since 1970; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    qint64 nowMs() const;

private:
    std::function<qint64()> m_clock;
};
