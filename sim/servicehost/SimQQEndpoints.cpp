/*
 * Registers three handlers on the host that share the host's QQ state. The step report checks the
 * verb, then every form field, then the token, and only then stores the fields. The token endpoint
 * issues a token and returns it both plainly and in the app's preference form. The reports
 * endpoint lists the stored reports with their tokens masked.
 */
#include "sim/servicehost/SimQQEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"

#include <QJsonArray>

namespace {

// Every one of these must be present and non-empty; they are also exactly the fields a stored
// report keeps.
const QStringList kReportFields = {"access_token", "oauth_consumer_key", "openid", "pf", "time",
                                   "distance",     "steps",              "duration", "calories"};

SimReply ret(int code)
{
    return SimReply::json({{QStringLiteral("ret"), code}});
}

SimReply report(ServiceHostSim &host, const SimRequest &request)
{
    // The verb is checked before any field is read.
    if (request.verb != "POST")
        return ret(SimQQEndpoints::kRetBadRequest);
    QJsonObject fields;
    for (const QString &key : kReportFields) {
        const QString value = request.param(key);
        // The first empty field ends the check with nothing stored.
        if (value.isEmpty())
            return ret(SimQQEndpoints::kRetBadRequest);
        fields.insert(key, value);
    }
    SimQQ &qq = host.state().qq;
    // The token is checked only after all fields are present, so a missing field wins over a bad
    // token; oauth_consumer_key plays the part of the app id.
    if (!qq.accepts(request.param("access_token"), request.param("openid"), request.param("oauth_consumer_key")))
        return ret(SimQQEndpoints::kRetTokenInvalid);
    // The stored fields include the real access token; it is masked only when the list is served.
    qq.reports.append(fields);
    return ret(0);
}

SimReply token(ServiceHostSim &host, const SimRequest &request)
{
    const QString openId = request.param("openid");
    const QString appId = request.param("appid");
    if (openId.isEmpty() || appId.isEmpty())
        return ret(SimQQEndpoints::kRetBadRequest);
    SimQQ &qq = host.state().qq;
    const QString issued = qq.issue(openId, appId);
    // The expiry comes from a second clock reading, not from the stored token. Example: at now
    // 1000 it is 1000 + 7776000000 = 7776001000; with a moving clock it can lie slightly after the
    // stored expiry.
    const qint64 expiresAtMs = qq.nowMs() + SimQQ::kTokenLifetimeS * 1000;
    // The same token as the app keeps it after a QQ login, in its preference
    // file's form (each value typed, numbers as decimal text, the expiry in
    // ms since 1970), so a preset cannot read as an absent or 1970 expiry.
    const auto entry = [](const char *kind, const QString &value) {
        return QJsonObject{{"t", QLatin1String(kind)}, {"v", value}};
    };
    const QJsonObject preferences{{"QQAcessToken", entry("s", issued)},
                                  {"QQOpenid", entry("s", openId)},
                                  {"QQExperiendDate", entry("d", QString::number(expiresAtMs))},
                                  {"syncQQOpend", entry("i", QStringLiteral("1"))}};
    return SimReply::json({{"access_token", issued},
                           {"openid", openId},
                           {"expires_in", SimQQ::kTokenLifetimeS},
                           {"preferences", preferences}});
}

// The reports with their tokens masked: the list may be shown anywhere.
SimReply reports(ServiceHostSim &host)
{
    QJsonArray list;
    // Each report is taken by value, so masking changes only the copy that is served.
    for (QJsonObject fields : std::as_const(host.state().qq.reports)) {
        fields.insert("access_token", QStringLiteral("***"));
        list.append(fields);
    }
    return SimReply::json({{"reports", list}});
}

} // namespace

// The handlers capture the host by reference, so the host must outlive them.
void SimQQEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("qq/v3/health/report_steps"), QString(),
                    [&host](const SimRequest &request) { return report(host, request); });
    host.addHandler(QStringLiteral("sim/qq/token"), QString(),
                    [&host](const SimRequest &request) { return token(host, request); });
    host.addHandler(QStringLiteral("sim/qq/reports"), QString(), [&host](const SimRequest &) { return reports(host); });
}
