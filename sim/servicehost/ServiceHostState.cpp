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
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void ServiceHostState::setClock(const std::function<qint64()> &clock)
{
    m_clock = clock;
    accounts.setClock(clock);
    steps.setClock(clock);
    qq.setClock(clock);
}
