/*
 * Gives out ids and upload tokens, and holds the host's clock. Upload tokens take their ids from
 * nextId. setClock and setClockOffset each pass one offset time source to the accounts, step
 * records and QQ tokens, so their times agree with nowMs.
 */
#include "sim/servicehost/ServiceHostState.h"

#include <QDateTime>

QString ServiceHostState::issueUploadToken(const UploadGrant &grant)
{
    const QString token = QStringLiteral("sim-uptoken-%1").arg(nextId());
    uploadTokens.insert(token, grant);
    return token;
}

std::optional<qint64> ServiceHostState::deviceOwner(const QString &mac) const
{
    return devices.owner(mac);
}

qint64 ServiceHostState::nowMs() const
{
    return (m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch()) + m_clockOffsetMs;
}

void ServiceHostState::setClock(const std::function<qint64()> &clock)
{
    m_clock = clock;
    shareClock();
}

void ServiceHostState::setClockOffset(qint64 ms)
{
    m_clockOffsetMs = ms;
    shareClock();
}

void ServiceHostState::shareClock()
{
    // The lambda captures its own copies of the source and the offset, so each part keeps this
    // clock until the next setClock or setClockOffset shares a new one.
    const auto now = [clock = m_clock, offset = m_clockOffsetMs] {
        return (clock ? clock() : QDateTime::currentMSecsSinceEpoch()) + offset;
    };
    accounts.setClock(now);
    steps.setClock(now);
    qq.setClock(now);
}
