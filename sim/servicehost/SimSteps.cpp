/*
 * Keeps each device's step records in the order they arrive, with a per-device index from (start,
 * end) to list position, so a resent record is recognised and answered with its first server id.
 * submit() gives a new record its server id and a receive stamp from nextStamp(), which keeps
 * stamps strictly increasing even when the clock stalls or goes back. recordsAfter() pages by
 * those stamps. profileOf() sums steps over several devices into the user figures, and
 * seedHistory() feeds generated band days through submit().
 */
#include "sim/servicehost/SimSteps.h"

#include "sim/band/BandActivityGenerator.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

namespace {

constexpr qint64 kMsPerSecond = 1000;

} // namespace

std::optional<QString> SimSteps::normalizedMac(const QString &mac)
{
    // Exactly twelve hex digits and nothing else: "a1b2c3d4e5f6" becomes "A1B2C3D4E5F6", while
    // "a1:b2:c3:d4:e5:f6" or eleven digits give nothing.
    static const QRegularExpression kMac(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    if (!kMac.match(mac).hasMatch())
        return std::nullopt;
    return mac.toUpper();
}

qint64 SimSteps::nextStamp()
{
    const qint64 now = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
    // Clock readings 5000, 5000, 4990 give stamps 5000, 5001, 5002, so no two records share a
    // stamp and paging by "after stamp" never skips one.
    m_lastStamp = std::max(now, m_lastStamp + 1);
    return m_lastStamp;
}

qint64 SimSteps::submit(const QString &mac, const Record &record)
{
    QHash<QPair<qint64, qint64>, qsizetype> &index = m_index[mac];
    const QPair<qint64, qint64> key(record.startTime, record.endTime);
    // A resend with the same start and end returns the first server id and gets no new stamp, so
    // it does not show up again in a later download page. The stored position stays valid because
    // lists are only appended to.
    if (const auto found = index.constFind(key); found != index.constEnd())
        return m_records[mac].at(found.value()).serverId;
    Record kept = record;
    kept.serverId = m_nextServerId++;
    kept.stamp = nextStamp();
    QList<Record> &list = m_records[mac];
    index.insert(key, list.size());
    list.append(kept);
    return kept.serverId;
}

QList<SimSteps::Record> SimSteps::recordsAfter(const QString &mac, qint64 afterStamp, int limit) const
{
    QList<Record> out;
    // Stamps grow with the list, so the list is in stamp order.
    for (const Record &record : m_records.value(mac)) {
        // Checked before each record, so a limit of 0 or less returns an empty list.
        if (out.size() >= limit)
            break;
        if (record.stamp > afterStamp)
            out.append(record);
    }
    return out;
}

int SimSteps::recordCount() const
{
    int count = 0;
    for (const QList<Record> &list : m_records)
        count += int(list.size());
    return count;
}

SimSteps::Profile SimSteps::profileOf(const QStringList &macs) const
{
    Profile profile;
    for (const QString &mac : macs) {
        for (const Record &record : m_records.value(mac))
            profile.totalSteps += record.steps;
    }
    // With 250,000 steps: 2,500 health points, level 3, and 3 × 100,000 − 250,000 = 50,000 to the
    // next level; exactly 200,000 steps gives level 3 and a distance of 100,000.
    profile.healthPoints = profile.totalSteps / kStepsPerHealthPoint;
    profile.level = 1 + profile.totalSteps / kStepsPerLevel;
    profile.nextleveldistance = profile.level * kStepsPerLevel - profile.totalSteps;
    return profile;
}

void SimSteps::seedHistory(const QString &mac, const QDateTime &firstBandDay, int days, const QDateTime &now)
{
    // An invalid `now` sets no upper bound, so every generated record is kept.
    const qint64 endMs = now.isValid() ? now.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    // What the band sent on those days, as the phone stored and submitted it.
    const QDate first = firstBandDay.date();
    // Oldest day first, so receive stamps rise with the days; `days` of 0 or less seeds nothing.
    for (int back = days; back >= 1; --back) {
        const QDateTime midnight = first.addDays(-back).startOfDay(firstBandDay.timeZone());
        for (const BandRecord &stretch : BandActivityGenerator::day(midnight)) {
            Record record;
            record.stepType = stretch.type;
            record.steps = stretch.steps;
            // The generator's times are in seconds, while records hold milliseconds.
            record.startTime = stretch.startTime * kMsPerSecond;
            record.endTime = stretch.endTime * kMsPerSecond;
            if (record.endTime <= endMs)
                submit(mac, record);
        }
    }
}
