/*
 * Issues simulated QQ tokens and checks them against a clock that tests may replace.
 */
#include "sim/servicehost/SimQQ.h"

#include <QDateTime>
#include <QUuid>

// Without a test clock this falls back to the wall clock.
qint64 SimQQ::nowMs() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

QString SimQQ::issue(const QString &openId, const QString &appId)
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    // The expiry is the issue time plus 7776000000 ms (90 days). A later token with the same text
    // would replace this one.
    tokens.insert(token, Token{openId, appId, nowMs() + kTokenLifetimeS * 1000});
    return token;
}

bool SimQQ::accepts(const QString &token, const QString &openId, const QString &appId) const
{
    const auto found = tokens.constFind(token);
    // The expiry is exclusive: at exactly expiresAtMs the token is refused.
    return found != tokens.constEnd() && found->openId == openId && found->appId == appId
        && nowMs() < found->expiresAtMs;
}
