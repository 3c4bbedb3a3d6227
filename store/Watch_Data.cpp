#include "store/Watch_Data.h"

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

Watch_Data Watch_Data::fromDownloadedStepRecord(const QVariantMap &record)
{
    Watch_Data row;
    row.step_type = record.value(QStringLiteral("stepType")).toLongLong();
    row.steps = record.value(QStringLiteral("steps")).toLongLong();
    row.start_time = record.value(QStringLiteral("startTime")).toLongLong();
    row.end_time = record.value(QStringLiteral("endTime")).toLongLong();
    row.server_id = record.value(QStringLiteral("serverId")).toLongLong();
    return row;
}
