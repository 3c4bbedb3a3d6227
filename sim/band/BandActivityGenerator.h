#pragma once

#include "sim/band/BandFrames.h"

#include <QDateTime>
#include <QList>

// A deterministic day of a band's records, one record per stretch of one
// activity, as a band writes them: the end of a night in rest stretches
// (deep ones of half an hour and more, light ones between, now and then a
// restless turn of two minutes), a walk to work at 7:10, a walk at noon, an
// evening run at 18:00, a walk at 20:00, idle stretches in between, and the
// start of the next night from about 22:50. Each record starts where the one
// before ended. The same day always gives the same records, so tests can
// count on them.
class BandActivityGenerator
{
public:
    // Every record of the `days` local days up to `now` (today only the
    // stretches that ended by now), oldest first.
    static QList<BandRecord> recordsUpTo(const QDateTime &now, int days);
    // The full day that starts at the local midnight `midnight`.
    static QList<BandRecord> day(const QDateTime &midnight);
    // Records from a JSON fixture: {"records": [{"end": s, "steps": n, "type": t}, ...]}.
    static QList<BandRecord> fromFixture(const QByteArray &json, QString *error);
};
