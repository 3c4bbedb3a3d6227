#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The simulated service host's step records, per device MAC (12 hex digits,
// kept upper-case). A record is held once per device, start and end: sent
// again it keeps its first server id. Each record gets a receive stamp (ms),
// strictly increasing across the host, which the download pages by: the
// records stamped after a time, oldest first, at most a limit, and the stamp
// of the last one returned as the next sync time. The host also keeps the
// step pictures of each device.
class SimSteps
{
public:
    struct Record
    {
        qint64 startTime = 0;
        qint64 endTime = 0;
        qint64 steps = 0;
        qint64 stepType = 0;
        qint64 serverId = 0;
        qint64 stamp = 0;
    };

    struct Picture
    {
        QString picUrl;
        qint64 startTime = 0;
    };

    // The user figures of "appgetuserinfo", all from the total steps held
    // for a user's devices (rule in sim/README.md).
    struct Profile
    {
        qint64 healthPoints = 0;
        qint64 level = 1;
        qint64 totalSteps = 0;
        qint64 nextleveldistance = 0;
    };
    static constexpr qint64 kStepsPerHealthPoint = 100;
    static constexpr qint64 kStepsPerLevel = 100000;

    // The MAC upper-cased, or nothing when it is not 12 hex digits.
    static std::optional<QString> normalizedMac(const QString &mac);

    // Keeps one record for the device (MAC already normalised); returns its
    // server id, the first one when the device holds it already.
    qint64 submit(const QString &mac, const Record &record);
    QList<Record> records(const QString &mac) const { return m_records.value(mac); }
    // The device's records stamped after `afterStamp`, oldest first, at most `limit`.
    QList<Record> recordsAfter(const QString &mac, qint64 afterStamp, int limit) const;
    int recordCount() const;

    QHash<QString, QList<Picture>> pictures;
    Profile profileOf(const QStringList &macs) const;

    // Fills the device with `days` days of a band's records ending the day
    // before `firstBandDay` (the first day the band itself still holds), as an
    // earlier phone would have uploaded them. A band has no record that ends
    // after now: with `now` given, the days stop there.
    void seedHistory(const QString &mac, const QDateTime &firstBandDay, int days, const QDateTime &now = QDateTime());

    // Milliseconds since 1970 for the stamps; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    qint64 nextStamp();

    QHash<QString, QList<Record>> m_records;
    QHash<QString, QHash<QPair<qint64, qint64>, qsizetype>> m_index;
    qint64 m_nextServerId = 1;
    qint64 m_lastStamp = 0;
    std::function<qint64()> m_clock;
};
