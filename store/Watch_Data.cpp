#include "store/Watch_Data.h"

#include "store/WatchDataManager.h"

#include <limits>

Watch_Data Watch_Data::fromStepRecordDict(const QVariantMap &record)
{
    Watch_Data row;
    row.step_type = record.value(QStringLiteral("type")).toLongLong();
    row.steps = record.value(QStringLiteral("step")).toLongLong();
    row.start_time = record.value(QStringLiteral("start_time")).toLongLong();
    row.end_time = record.value(QStringLiteral("end_time")).toLongLong();
    row.server_id = record.value(QStringLiteral("server_id")).toLongLong();
    row.device_mac = record.value(QStringLiteral("device_mac")).toString();
    return row;
}

std::optional<Watch_Data> Watch_Data::fromDownloadedStepRecord(const QJsonObject &record, QString *fault)
{
    const auto refuse = [fault](const QString &why) {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    // A number or its decimal text, as the host may send either. A value
    // that is absent, not whole or out of range reads as none rather than as
    // a wrapped or truncated integer.
    const auto integer = [&record](const char *key) -> std::optional<qint64> {
        const QJsonValue value = record.value(QLatin1String(key));
        if (value.isString()) {
            bool ok = false;
            const qint64 read = value.toString().toLongLong(&ok, 10);
            return ok ? std::optional<qint64>(read) : std::nullopt;
        }
        constexpr qint64 none = std::numeric_limits<qint64>::min();
        const qint64 read = value.toInteger(none);
        if (!value.isDouble() || read == none)
            return std::nullopt;
        return read;
    };
    Watch_Data row;
    const std::pair<const char *, qint64 *> fields[] = {{"stepType", &row.step_type}, {"steps", &row.steps},
                                                         {"startTime", &row.start_time}, {"endTime", &row.end_time},
                                                         {"serverId", &row.server_id}};
    for (const auto &[key, target] : fields) {
        const std::optional<qint64> value = integer(key);
        if (!value)
            return refuse(QStringLiteral("\"%1\" is no whole number in range").arg(QLatin1String(key)));
        *target = *value;
    }
    if (row.steps < 0 || row.steps > MaxRecordSteps)
        return refuse(QStringLiteral("%1 steps").arg(row.steps));
    // The host's records have no time floor: what it kept from an early
    // band is the user's history too.
    if (row.start_time > row.end_time)
        return refuse(QStringLiteral("it starts at %1, after its end %2").arg(row.start_time).arg(row.end_time));
    if (row.server_id < 1)
        return refuse(QStringLiteral("server id %1").arg(row.server_id));
    return row;
}
