/*
 * Caches HomeDayFigures per date. refresh decides what to drop by comparing the current stamps of
 * the store, the rank table, the bound device and the body values with those seen last time.
 * figures runs refresh only on first use; after that the caller must call refresh when the data
 * may have changed. Averages live in their own map, so a rank change drops them without parsing
 * steps and sleep again.
 */
#include "activity/HomeDayCache.h"

#include "activity/HomeDayFigures.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "ranking/RankTable.h"

#include <QDateTime>
#include <QTimeZone>

const HomeDayCache::Figures &HomeDayCache::figures(const QDate &day)
{
    // m_generation starts at -1, so the first look records every stamp before anything is cached.
    if (m_generation < 0)
        refresh();
    auto found = m_days.find(day);
    if (found == m_days.end()) {
        ++m_parsedDays;
        // The average is left empty here; it is filled from m_averages below on every call.
        found = m_days.insert(day, {HomeDayFigures::steps(day), HomeDayFigures::sleep(day), std::nullopt});
    }
    auto average = m_averages.find(day);
    if (average == m_averages.end())
        average = m_averages.insert(day, HomeDayFigures::averageSteps(day));
    // Copied on every call, so a day kept across a rank change picks up the recomputed average.
    found->average = average.value();
    return found.value();
}

bool HomeDayCache::refresh()
{
    WatchDataManager &store = WatchDataManager::sharedInstanse();
    const QString mac = UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
    const BodyValues body = BodyValues::fromUserDefaults();
    const WatchDataManager::TableStamp steps = store.stepRecordStamp();
    // Rows emptied by a logout change the stamp; a rank replaced in place
    // changes only the count of rank writes.
    const WatchDataManager::TableStamp ranks = RankTable::dayRankStamp();
    const qint64 rankChanges = RankTable::dayRankChanges();
    bool dropped = false;
    // A changed rank stamp, a changed count of rank writes or a new store generation drops every
    // average.
    if (ranks != m_ranks || rankChanges != m_rankChanges || store.generation() != m_generation) {
        dropped = !m_averages.isEmpty();
        m_averages.clear();
        m_ranks = ranks;
        m_rankChanges = rankChanges;
    }
    // A new store, another bound device or new body values make every parsed day stale.
    if (store.generation() != m_generation || mac != m_mac || body != m_body) {
        dropped = dropped || !m_days.isEmpty();
        dropAll();
    } else if (steps != m_steps) {
        // Tests whether the step table only grew: the rows after the last seen row must account
        // for the whole change in both row count and the sum of start seconds. For example, 100
        // rows summing S plus new starts at 5,000 s and 6,000 s must give 102 rows and S + 11,000.
        // Anything else drops every day.
        const QList<qint64> added = store.stepStartTimesAfterRow(m_steps.lastRowId);
        qint64 addedSeconds = 0;
        for (qint64 start : added)
            addedSeconds += start / 1000;
        const bool onlyAdded = steps.rows == m_steps.rows + added.size()
                               && steps.secondsSum == m_steps.secondsSum + addedSeconds;
        dropped = dropped || !m_days.isEmpty();
        if (onlyAdded)
            dropDaysOf(added);
        else
            dropAll();
    }
    m_generation = store.generation();
    m_mac = mac;
    m_body = body;
    m_steps = steps;
    return dropped;
}

void HomeDayCache::dropAll()
{
    m_days.clear();
}

void HomeDayCache::dropDaysOf(const QList<qint64> &startTimes)
{
    // Uses the app clock's zone, the same zone HomeDayFigures uses for its days.
    const QTimeZone zone = Clock::now().timeZone();
    for (qint64 start : startTimes) {
        // Whole seconds, as the day pages take their bounds.
        const QDate day = QDateTime::fromSecsSinceEpoch(start / 1000, zone).date();
        m_days.remove(day);
        // The next day's night began at 20:00 of this one.
        m_days.remove(day.addDays(1));
    }
}
