#pragma once

#include "activity/BodyValues.h"
#include "activity/DayStepSummary.h"
#include "activity/SleepData.h"
#include "store/WatchDataManager.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

// The figures of the Home day pages (HomeDayFigures), worked out once per
// day and kept until what they were made from changes: a refresh after a
// sync drops only the days whose records came in (and the next day, whose
// night reaches back into them), the averages when a stored day rank changed,
// and everything when the bound band, the store or the body values behind
// distance and calories changed.
class HomeDayCache
{
public:
    struct Figures
    {
        DayStepSummary steps;
        SleepData sleep;
        // None while the week's day ranks are not stored.
        std::optional<qint64> average;
    };

    // The day's figures, worked out when none are held.
    const Figures &figures(const QDate &day);
    // Drops what the changes since the last look made stale; true when
    // anything was dropped.
    bool refresh();
    // How many days' records were parsed so far.
    int parsedDays() const { return m_parsedDays; }

private:
    // Drops every day; the next look at the store starts from here.
    void dropAll();
    void dropDaysOf(const QList<qint64> &startTimes);

    QHash<QDate, Figures> m_days;
    QHash<QDate, std::optional<qint64>> m_averages;
    WatchDataManager::TableStamp m_steps;
    WatchDataManager::TableStamp m_ranks;
    qint64 m_rankChanges = -1;
    qint64 m_generation = -1;
    QString m_mac;
    BodyValues m_body;
    int m_parsedDays = 0;
};
