#pragma once

#include <QString>
#include <QVariantMap>

// One step segment recorded by a wearable, as the local store keeps it.
// Times are milliseconds since 1970 (UTC). A server id of 0 means the row has
// not been uploaded yet.
struct Watch_Data
{
    qint64 start_time = 0;
    qint64 end_time = 0;
    qint64 steps = 0;
    qint64 step_type = 0;
    qint64 server_id = 0;
    QString device_mac;

    // A record handed over by the wearable link: "type", "step", "start_time",
    // "end_time", "server_id", "device_mac". Missing values read as 0 or empty.
    static Watch_Data fromStepRecordDict(const QVariantMap &record);
    // A record of the service host's download: "stepType", "steps",
    // "startTime", "endTime", "serverId". It names no device.
    static Watch_Data fromDownloadedStepRecord(const QVariantMap &record);

    bool operator==(const Watch_Data &) const = default;
};
