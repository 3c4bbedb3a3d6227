#include "watchlink/DeviceUnbind.h"

#include "service/ServiceRequest.h"
#include "watchlink/WatchlinkRequests.h"

void DeviceUnbind::send(const QString &mac, QObject *context, std::function<void(int retCode)> done)
{
    ServiceRequest::send(WatchlinkRequests::unbind(mac), context, [done = std::move(done)](const HttpResult &result) {
        if (result.ok())
            done(result.json.value(QStringLiteral("RetCode")).toInt(-1));
    });
}
