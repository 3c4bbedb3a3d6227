#pragma once

#include "watchlink/StepRecordSink.h"

// The step sync's records and device reports go to the local store.
class StoreStepRecordSink : public StepRecordSink
{
public:
    std::optional<int> storeStepRecords(const QList<Watch_Data> &records) override;
    void updateDevice(const QString &mac, const QString &modelCode, const QString &version) override;
    void updateBattery(const QString &mac, int battery) override;
};
