#include "sim/band/BandActivityGenerator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

enum : int { Walk = 1, Rest = 2, Run = 11, Idle = 12 };

// A small hash so each minute of each day varies, reproducibly.
quint32 mix(qint64 dayStart, int minute)
{
    quint64 x = quint64(dayStart) * 2654435761ULL + quint64(minute) * 40503ULL + 0x9E3779B9ULL;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 32;
    return quint32(x);
}

BandRecord minuteRecord(qint64 dayStart, int minute)
{
    const quint32 h = mix(dayStart, minute);
    BandRecord r;
    r.endTime = dayStart + qint64(minute + 1) * 60;
    const auto between = [minute](int from, int to) { return minute >= from && minute < to; };
    if (minute < 7 * 60 || minute >= 23 * 60) {
        r.type = Rest; // night: mostly still, a few restless minutes
        r.steps = (h % 10 == 0) ? int(h % 25) : int(h % 3);
    } else if (between(7 * 60 + 10, 7 * 60 + 45) || between(12 * 60, 12 * 60 + 25) || between(20 * 60, 20 * 60 + 30)) {
        r.type = Walk;
        r.steps = 92 + int(h % 24);
    } else if (between(18 * 60, 18 * 60 + 40)) {
        r.type = Run;
        r.steps = 152 + int(h % 22);
    } else {
        r.type = Idle;
        r.steps = int(h % 18);
    }
    return r;
}

} // namespace

QList<BandRecord> BandActivityGenerator::day(const QDateTime &midnight)
{
    QList<BandRecord> out;
    out.reserve(kMinutesPerDay);
    const qint64 start = midnight.toSecsSinceEpoch();
    for (int minute = 0; minute < kMinutesPerDay; ++minute)
        out.append(minuteRecord(start, minute));
    return out;
}

QList<BandRecord> BandActivityGenerator::recordsUpTo(const QDateTime &now, int days)
{
    QList<BandRecord> out;
    const QDate today = now.date();
    const qint64 limit = now.toSecsSinceEpoch();
    for (int back = days - 1; back >= 0; --back) {
        for (const BandRecord &r : day(today.addDays(-back).startOfDay())) {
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
