#pragma once

#include "store/Device_Data.h"

#include <QString>
#include <QVariantMap>

// The phone's record of which bound device is current: the preferences
// (last_watch, currentDeviceInfo, ...) and the store's Device_Data rows,
// changed together by binding, choosing another device and unbinding.
class CurrentDevice
{
public:
    // A newly bound device becomes current; the next step download starts
    // from the beginning.
    static void makeCurrent(const QVariantMap &record, const QString &model);
    // A bound device is kept in the store only.
    static void storeRecord(const QVariantMap &record);
    // A stored device becomes current: its record rebuilt from the row; the
    // step download starts over and the single-alarm switch reads off.
    static void changeTo(const Device_Data &row);

    // What an unbind answer changed; `lastWatch` is the current MAC as it was
    // when the user confirmed. Code 0 and 5 remove the device's rows and
    // records (0 also starts the step download over); the current device's
    // preferences go when it was the one unbound or none is left.
    enum class UnbindResult { Removed, RemovedQuietly, Refused };
    static constexpr int UnbindOk = 0;
    static constexpr int UnbindGone = 5;
    static UnbindResult applyUnbind(int retCode, const QString &mac, const QString &lastWatch);

    // Tells the pages that show the current device that it, or what the
    // phone keeps of it, changed.
    static void recordChanged();

    static bool sameMac(const QString &a, const QString &b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; }
};
