#include "sim/band/BandActivityGenerator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace {

enum : int { Walk = 1, Rest = 2, Run = 11, Idle = 12 };

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kSecondsPerMinute = 60;

// Stretches of the night. A deep stretch is quiet rest of more than 20
// minutes; a light one is shorter; both keep below two steps a minute. A
// restless turn is a short rest with several steps a minute.
constexpr int kDeepMinutes = 28;       // + up to kDeepSpread
constexpr int kDeepSpread = 35;
constexpr int kLightMinutes = 10;      // + up to kLightSpread
constexpr int kLightSpread = 9;
constexpr int kTurnMinutes = 2;
constexpr int kTurnSteps = 5;          // + up to 4
// The first stretch of a night: tens of minutes of rest with two or three steps.
constexpr int kFallingAsleepMinutes = 30; // + up to 15
// Idle stretches of the day last at most this long.
constexpr int kLongestIdleMinutes = 75;

// A small hash so each stretch of each day varies, reproducibly.
quint32 mix(qint64 dayStart, int salt)
{
    quint64 x = quint64(dayStart) * 2654435761ULL + quint64(salt) * 40503ULL + 0x9E3779B9ULL;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 32;
    return quint32(x);
}

int at(int hour, int minute) { return hour * 60 + minute; }

// Builds a day's records stretch by stretch, each from where the last ended.
class DayBuilder
{
public:
    explicit DayBuilder(qint64 dayStart)
        : m_dayStart(dayStart)
    {
    }

    int minute() const { return m_minute; }
    quint32 vary() { return mix(m_dayStart, ++m_salt); }

    void add(int until, int type, int steps)
    {
        if (until <= m_minute)
            return;
        m_records.append(BandRecord{m_dayStart + qint64(until) * kSecondsPerMinute, steps, type,
                                    m_dayStart + qint64(m_minute) * kSecondsPerMinute});
        m_minute = until;
    }

    // Rest until `until`: deep and light stretches in turn, now and then a
    // restless turn; every stretch has a few steps and less than two a minute.
    void sleepUntil(int until)
    {
        bool deep = true;
        bool turned = false;
        while (m_minute < until) {
            const quint32 h = vary();
            // One turn at most between two quiet stretches: a run of them wakes the sleeper.
            turned = !deep && !turned && h % 3 == 0 && until - m_minute > kTurnMinutes;
            if (turned) {
                add(m_minute + kTurnMinutes, Rest, kTurnSteps + int(h % 5));
                continue;
            }
            const int length = deep ? kDeepMinutes + int(h % kDeepSpread) : kLightMinutes + int(h % kLightSpread);
            const int end = std::min(until, m_minute + length);
            add(end, Rest, 1 + int(h % 4) % std::max(1, (end - m_minute) / 8));
            deep = !deep;
        }
    }

    // Idle stretches until `until`, with a few steps a minute.
    void idleUntil(int until)
    {
        while (m_minute < until) {
            const quint32 h = vary();
            const int end = std::min(until, m_minute + kLongestIdleMinutes - int(h % 30));
            add(end, Idle, (end - m_minute) * (2 + int(h % 8)));
        }
    }

    // One stretch of walking or running of `minutes` (+ up to `spread`) at
    // `stepsPerMinute` (+ up to 20).
    void move(int type, int minutes, int spread, int stepsPerMinute)
    {
        const quint32 h = vary();
        const int length = minutes + int(h % quint32(spread + 1));
        add(m_minute + length, type, length * (stepsPerMinute + int((h >> 8) % 21)));
    }

    QList<BandRecord> records() const { return m_records; }

private:
    qint64 m_dayStart;
    int m_minute = 0;
    int m_salt = 0;
    QList<BandRecord> m_records;
};

} // namespace

QList<BandRecord> BandActivityGenerator::day(const QDateTime &midnight)
{
    DayBuilder day(midnight.toSecsSinceEpoch());
    const int wake = at(6, 50) + int(day.vary() % 11);
    day.sleepUntil(wake);
    // Up and about, then the walk to work; the walk is what ends the night.
    day.add(at(7, 10), Idle, 60 + int(day.vary() % 90));
    day.move(Walk, 28, 10, 95);
    day.idleUntil(at(12, 0));
    day.move(Walk, 18, 10, 95);
    day.idleUntil(at(18, 0));
    day.move(Run, 30, 12, 150);
    day.idleUntil(at(20, 0));
    day.move(Walk, 20, 10, 90);
    day.idleUntil(at(22, 40) + int(day.vary() % 20));
    const quint32 h = day.vary();
    day.add(day.minute() + kFallingAsleepMinutes + int(h % 16), Rest, 2 + int(h % 2));
    day.sleepUntil(kMinutesPerDay);
    return day.records();
}

QList<BandRecord> BandActivityGenerator::recordsUpTo(const QDateTime &now, int days)
{
    QList<BandRecord> out;
    const QDate today = now.date();
    const qint64 limit = now.toSecsSinceEpoch();
    for (int back = days - 1; back >= 0; --back) {
        for (const BandRecord &r : day(today.addDays(-back).startOfDay(now.timeZone()))) {
            if (r.endTime <= limit)
                out.append(r);
        }
    }
    return out;
}

QList<BandRecord> BandActivityGenerator::fromFixture(const QByteArray &json, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (!doc.isObject()) {
        if (error)
            *error = parse.errorString();
        return {};
    }
    QList<BandRecord> out;
    for (const QJsonValue &item : doc.object().value("records").toArray()) {
        const QJsonObject o = item.toObject();
        out.append(BandRecord{qint64(o.value("end").toDouble()), o.value("steps").toInt(), o.value("type").toInt(1)});
    }
    return out;
}
