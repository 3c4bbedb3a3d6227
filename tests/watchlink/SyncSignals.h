#pragma once

#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/StepSyncExchange.h"

#include <QMap>
#include <QObject>

// The central's step sync as the fixtures count it: each end under its
// outcome's name beside the notifications, each progress report in a list.
namespace SyncSignals {

inline const QString Done = QStringLiteral("step sync done");
inline const QString Stalled = QStringLiteral("step sync stalled");

inline void count(QObject *observer, QMap<QString, int> &ends, QList<int> &percents)
{
    StepSyncExchange &sync = BleCentral::sharedInstanse().bleCommunicator()->stepSync();
    QObject::connect(&sync, &StepSyncExchange::finished, observer, [&ends](StepSyncExchange::Outcome outcome) {
        ++ends[outcome == StepSyncExchange::Outcome::Done ? Done : Stalled];
    });
    QObject::connect(&sync, &StepSyncExchange::progress, observer, [&percents](int percent) { percents << percent; });
}

} // namespace SyncSignals
