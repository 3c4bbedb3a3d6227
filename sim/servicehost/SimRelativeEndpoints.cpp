#include "sim/servicehost/SimRelativeEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMap>

namespace {

constexpr int kRetCodeOk = 0;
constexpr int kRetCodeRefused = 2;
// Walking, running and the band's two kinds of running stretch.
constexpr qint64 kStepTypes[] = {1, 10, 11};

std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool countsAsSteps(qint64 stepType)
{
    return std::find(std::begin(kStepTypes), std::end(kStepTypes), stepType) != std::end(kStepTypes);
}

qint64 localMidnightMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date().startOfDay().toMSecsSinceEpoch();
}

// One sample per local day of [begin, end] that holds records of the
// user's devices, oldest first; the day's walking and running steps.
SimReply userData(ServiceHostSim &host, const SimRequest &request)
{
    const auto userId = number(request.param(QStringLiteral("qzuserid")));
    const auto begin = number(request.param(QStringLiteral("begintag")));
    const auto end = number(request.param(QStringLiteral("endtag")));
    if (!userId || !begin || !end)
        return SimReply::json({{QStringLiteral("RetCode"), kRetCodeRefused}});
    const qint64 firstDay = localMidnightMs(*begin);
    QMap<qint64, qint64> stepsByDay;
    for (const QString &mac : host.state().devices.macsOf(*userId)) {
        for (const SimSteps::Record &record : host.state().steps.records(mac)) {
            if (!countsAsSteps(record.stepType) || record.startTime < firstDay || record.startTime > *end)
                continue;
            stepsByDay[localMidnightMs(record.startTime)] += record.steps;
        }
    }
    QJsonArray data;
    for (auto it = stepsByDay.cbegin(); it != stepsByDay.cend(); ++it)
        data.append(QJsonObject{{QStringLiteral("TimeTag"), it.key()}, {QStringLiteral("Steps"), it.value()}});
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}, {QStringLiteral("data"), data}});
}

} // namespace

void SimRelativeEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("relative.do"), QStringLiteral("getuserdata"),
                    [&host](const SimRequest &request) { return userData(host, request); });
}
