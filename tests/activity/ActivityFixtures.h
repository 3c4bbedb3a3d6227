#pragma once

#include "store/Watch_Data.h"
#include "watchlink/StepType.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <string>

// Records and times of the activity tests. Times are local times of a fixed
// zone (UTC+8, the wearable's home market) on the evening of kEvening and the
// days after it.
namespace ActivityFixtures {

inline const QString kMac = QStringLiteral("AABBCCDDEEFF");
inline const QDate kEvening(2024, 3, 9);
constexpr qint64 kMinute = 60000;

inline QTimeZone zone()
{
    return QTimeZone(8 * 3600);
}

// "hh:mm" or "hh:mm:ss" on kEvening plus `days`.
inline qint64 at(const char *time, int days = 0)
{
    QTime clock = QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm:ss"));
    if (!clock.isValid())
        clock = QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm"));
    return QDateTime(kEvening.addDays(days), clock, zone()).toMSecsSinceEpoch();
}

// Night times: hours from 12:00 on are on kEvening, earlier ones the morning after.
inline qint64 night(const char *time)
{
    return at(time, QByteArray(time).left(2).toInt() < 12 ? 1 : 0);
}

inline Watch_Data record(qint64 type, qint64 start, qint64 end, qint64 steps)
{
    Watch_Data row;
    row.step_type = type;
    row.start_time = start;
    row.end_time = end;
    row.steps = steps;
    row.device_mac = kMac;
    return row;
}

inline Watch_Data walk(qint64 start, qint64 end, qint64 steps) { return record(StepTypeWalk, start, end, steps); }
inline Watch_Data run(qint64 start, qint64 end, qint64 steps) { return record(StepTypeRun, start, end, steps); }
inline Watch_Data rest(qint64 start, qint64 end, qint64 steps) { return record(StepTypeRest, start, end, steps); }

// Names each parameterised case after its `name` field.
struct CaseName
{
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

} // namespace ActivityFixtures
