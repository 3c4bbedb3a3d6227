#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// One step segment recorded by a wearable, as the local store keeps it.
// Times are milliseconds since 1970 (UTC). A server id of 0 means the row has
// not been uploaded yet.
struct Watch_Data
{
    // The most steps a wearable's record carries (a signed 16-bit count):
    // a record with more came from no wearable, and a few of them would
    // overflow a day's sum.
    static constexpr qint64 MaxRecordSteps = 0x7FFF;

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
    // "startTime", "endTime", "serverId" (numbers or their decimal text). It
    // names no device. Empty, with `fault` saying why, when a value is
    // missing or is no whole number a 64-bit integer holds, the steps are
    // below 0 or above MaxRecordSteps, the start is after the end, or the
    // server id is below 1 (stored with 0 the record would read as unsent and
    // go straight back up). No time floor applies.
    static std::optional<Watch_Data> fromDownloadedStepRecord(const QJsonObject &record, QString *fault = nullptr);

    bool operator==(const Watch_Data &) const = default;
};
