/*
 * Serves step download, step upload and the user's figures from the host's shared SimSteps and
 * profiles, each picked by its path and method value. Uploaded records get server ids from
 * SimSteps that go back to the phone in receipts. Downloads return records after a time the phone
 * gives, with a SyncTime for the next request. seedDemo seeds the demo account before giving its
 * band a history.
 */
#include "sim/servicehost/SimStepEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimPeople.h"

#include <QDateTime>
#include <QJsonArray>

#include <limits>

namespace {

constexpr int kRetCodeAccepted = 1;
// A request the host cannot take (a malformed MAC, a body without records).
constexpr int kRetCodeRefused = 2;
constexpr int kErrCodeOk = 0;
constexpr int kErrCodeUnknownUser = 1;

// The step replies carry their result in RetCode; userInfo uses ErrCode instead.
SimReply retCode(int code)
{
    return SimReply::json({{QStringLiteral("RetCode"), code}});
}

// The whole text must be an integer, so "12a" or an empty parameter gives no value.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

SimReply download(ServiceHostSim &host, const SimRequest &request)
{
    const auto mac = SimSteps::normalizedMac(request.param(QStringLiteral("devicemac")));
    const auto after = number(request.param(QStringLiteral("startSearchTime")));
    const auto limit = number(request.param(QStringLiteral("downloadlimit")));
    // A MAC that does not normalize, a non-numeric time or limit, or a negative limit refuses the
    // request; a limit of 0 is passed on unchanged.
    if (!mac || !after || !limit || *limit < 0)
        return retCode(kRetCodeRefused);
    const SimSteps &steps = host.state().steps;
    // The limit is clamped to INT_MAX so the int argument cannot overflow.
    const QList<SimSteps::Record> records = steps.recordsAfter(*mac, *after, int(std::min<qint64>(*limit, INT_MAX)));
    QJsonArray data;
    for (const SimSteps::Record &record : records) {
        data.append(QJsonObject{{QStringLiteral("stepType"), record.stepType},
                                {QStringLiteral("steps"), record.steps},
                                {QStringLiteral("startTime"), record.startTime},
                                {QStringLiteral("endTime"), record.endTime},
                                {QStringLiteral("serverId"), record.serverId}});
    }
    QJsonArray pictures;
    // value() gives an empty list for a MAC without pictures, so pic is then an empty array.
    for (const SimSteps::Picture &picture : steps.pictures.value(*mac))
        pictures.append(QJsonObject{{QStringLiteral("picUrl"), picture.picUrl},
                                    {QStringLiteral("startTime"), picture.startTime}});
    // A reply with nothing new keeps the time the phone asked from.
    const qint64 syncTime = records.isEmpty() ? *after : records.last().stamp;
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeAccepted},
                           {QStringLiteral("SyncTime"), syncTime},
                           {QStringLiteral("data"), data},
                           {QStringLiteral("pic"), pictures}});
}

SimReply submit(ServiceHostSim &host, const SimRequest &request)
{
    const auto mac = SimSteps::normalizedMac(request.param(QStringLiteral("devicemac")));
    const QJsonValue entries = request.json().value(QStringLiteral("data"));
    // A body whose data is missing or not an array is refused; an empty array is accepted and
    // yields no receipts.
    if (!mac || !entries.isArray())
        return retCode(kRetCodeRefused);
    QJsonArray receipts;
    for (const QJsonValue &entry : entries.toArray()) {
        // The times must be whole numbers an integer holds, else the entry is
        // left out; a count or type that is none reads 0.
        const QJsonObject object = entry.toObject();
        constexpr qint64 kNone = std::numeric_limits<qint64>::min();
        SimSteps::Record record;
        // toInteger returns the default for a missing field or one that is not a whole number, and
        // kNone flags that; a start_time of 1.5 leaves the entry out.
        record.startTime = object.value(QStringLiteral("start_time")).toInteger(kNone);
        record.endTime = object.value(QStringLiteral("end_time")).toInteger(kNone);
        if (record.startTime == kNone || record.endTime == kNone)
            continue;
        record.steps = object.value(QStringLiteral("steps")).toInteger(0);
        record.stepType = object.value(QStringLiteral("step_type")).toInteger(0);
        // Each kept entry is stored at once and gets its own receipt with the server id SimSteps
        // assigned.
        const qint64 serverId = host.state().steps.submit(*mac, record);
        receipts.append(QJsonObject{{QStringLiteral("startTime"), record.startTime},
                                    {QStringLiteral("endTime"), record.endTime},
                                    {QStringLiteral("serverId"), serverId}});
    }
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeAccepted}, {QStringLiteral("data"), receipts}});
}

SimReply userInfo(ServiceHostSim &host, const SimRequest &request)
{
    const auto userId = number(request.param(QStringLiteral("qzuserid")));
    // A non-numeric qzuserid gets ErrCode 1, and any numeric id gets ErrCode 0.
    if (!userId)
        return SimReply::json({{QStringLiteral("ErrCode"), kErrCodeUnknownUser}});
    // The figures of the user's one profile, as every other reply gives them.
    const QJsonObject profile = SimPeople::profile(host, *userId);
    QJsonObject reply{{QStringLiteral("ErrCode"), kErrCodeOk}};
    for (const char *figure : {"healthPoints", "level", "totalSteps", "nextleveldistance", "Height", "Weight"})
        reply.insert(QLatin1String(figure), profile.value(QLatin1String(figure)));
    return SimReply::json(reply);
}

} // namespace

void SimStepEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("app.do"), QStringLiteral("downloadstep"),
                    [&host](const SimRequest &request) { return download(host, request); });
    host.addHandler(QStringLiteral("appsubmit.do"), QStringLiteral("submitstep"),
                    [&host](const SimRequest &request) { return submit(host, request); });
    host.addHandler(QStringLiteral("register.do"), QStringLiteral("appgetuserinfo"),
                    [&host](const SimRequest &request) { return userInfo(host, request); });
}

void SimStepEndpoints::seedDemo(ServiceHostSim &host, const QDateTime &now)
{
    // The demo account is seeded before its band's steps.
    SimAccountEndpoints::seedDemo(host);
    SimSteps &steps = host.state().steps;
    const QString mac = SimAccountEndpoints::kDemoBandMac;
    // With kDemoBandDays at 3, the first band day is two days before now; now on the 10th gives
    // the 8th.
    const QDateTime firstBandDay = now.addDays(-(kDemoBandDays - 1));
    // The history is seeded from that first band day, with kDemoHistoryDays (28) days.
    steps.seedHistory(mac, firstBandDay, kDemoHistoryDays);
}
