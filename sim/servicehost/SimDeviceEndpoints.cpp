/*
 * Registers the device handlers on the host and turns each SimDeviceBindings outcome into a JSON
 * reply. The isbind query answers with a lowercase retCode plus binded and userid, while binding,
 * choosing the current device and unbinding answer with RetCode. Every handler reads the user from
 * qzuserid and the MAC from devicemac and works on host.state().devices, so they all see the same
 * bindings.
 */
#include "sim/servicehost/SimDeviceEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"

namespace {

const QString kRegister = QStringLiteral("register.do");

// The user named by `qzuserid`; 0 when it is not a number.
qint64 userOf(const SimRequest &request)
{
    bool ok = false;
    const qint64 id = request.param(QStringLiteral("qzuserid")).toLongLong(&ok);
    return ok ? id : 0;
}

QString macOf(const SimRequest &request)
{
    return request.param(QStringLiteral("devicemac"));
}

SimReply retCode(int code)
{
    return SimReply::json({{QStringLiteral("RetCode"), code}});
}

SimReply isBind(ServiceHostSim &host, const SimRequest &request)
{
    const QString mac = macOf(request);
    // An ill-formed MAC is refused with kRefused before the bindings are consulted; a MAC nobody
    // holds answers binded 0 and userid 0.
    if (!SimDeviceBindings::isMac(mac))
        return SimReply::json({{QStringLiteral("retCode"), SimDeviceEndpoints::kRefused}});
    const std::optional<qint64> owner = host.state().devices.owner(mac);
    return SimReply::json({{QStringLiteral("retCode"), 0},
                           {QStringLiteral("binded"), owner ? 1 : 0},
                           {QStringLiteral("userid"), owner ? *owner : 0}});
}

SimReply bindDevice(ServiceHostSim &host, const SimRequest &request)
{
    SimDeviceBindings &devices = host.state().devices;
    // Only a successful bind falls through to build a reply; a device held by another account
    // gives RetCode 10, a bad request RetCode 1.
    switch (devices.bind(userOf(request), macOf(request))) {
    case SimDeviceBindings::BindResult::BoundByOther:
        return retCode(SimDeviceEndpoints::kBoundByOther);
    case SimDeviceBindings::BindResult::BadRequest:
        return retCode(SimDeviceEndpoints::kRefused);
    case SimDeviceBindings::BindResult::Bound:
        break;
    }
    // The reply is the device's record with RetCode 0 added; recordFor makes a new record when the
    // MAC has not been seen before.
    QJsonObject reply = devices.recordFor(macOf(request));
    reply.remove(QStringLiteral("DeviceModel")); // the app names the model from the advertised name
    reply.insert(QStringLiteral("RetCode"), 0);
    return SimReply::json(reply);
}

} // namespace

void SimDeviceEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("app.do"), QStringLiteral("isbind"),
                    [&host](const SimRequest &request) { return isBind(host, request); });
    host.addHandler(kRegister, QStringLiteral("appbinddevice"),
                    [&host](const SimRequest &request) { return bindDevice(host, request); });
    host.addHandler(kRegister, QStringLiteral("appsetcurrentmac"), [&host](const SimRequest &request) {
        // A false result from setCurrent or unbind becomes RetCode kRefused (1), a true one
        // RetCode 0.
        return retCode(host.state().devices.setCurrent(userOf(request), macOf(request)) ? 0 : kRefused);
    });
    host.addHandler(kRegister, QStringLiteral("appunbind"), [&host](const SimRequest &request) {
        return retCode(host.state().devices.unbind(userOf(request), macOf(request)) ? 0 : kRefused);
    });
}
