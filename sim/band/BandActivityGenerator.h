#pragma once

#include "sim/band/BandFrames.h"

#include <QDateTime>
#include <QList>

// A deterministic day of a band's minute records: a restful night, a walk
// to work, a walk at noon, an evening run and idle minutes in between. The
// same day always gives the same records, so tests can count on them.
class BandActivityGenerator
{
public:
    static constexpr int kMinutesPerDay = 1440;

    // Every minute record of the `days` local days up to `now` (today only up
    // to now), oldest first.
    static QList<BandRecord> recordsUpTo(const QDateTime &now, int days);
    // The full day that starts at the local midnight `midnight`.
    static QList<BandRecord> day(const QDateTime &midnight);
    // Records from a JSON fixture: {"records": [{"end": s, "steps": n, "type": t}, ...]}.
    static QList<BandRecord> fromFixture(const QByteArray &json, QString *error);
};
