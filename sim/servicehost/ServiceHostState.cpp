#include "sim/servicehost/ServiceHostState.h"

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
