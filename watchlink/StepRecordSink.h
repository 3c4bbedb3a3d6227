#pragma once

#include "store/Watch_Data.h"

#include <QList>
#include <QString>

#include <optional>

// Where the step sync hands what the wearable reports. The shell connects it
// to the local store (StoreStepRecordSink); a fuzzer keeps it in memory.
class StepRecordSink
{
public:
    virtual ~StepRecordSink() = default;

    // Stores one packet's records (milliseconds, under the link's MAC) as one
    // whole; once they are safely kept (the packet may be acknowledged), how
    // many of them were new, else nothing. Records already kept or before the
    // time floor are skipped and not counted.
    virtual std::optional<int> storeStepRecords(const QList<Watch_Data> &records) = 0;
    // The wearable with `mac` reported this model code and firmware version.
    virtual void updateDevice(const QString &mac, const QString &modelCode, const QString &version) = 0;
    // The wearable with `mac` ended a sync with this battery level.
    virtual void updateBattery(const QString &mac, int battery) = 0;
};
