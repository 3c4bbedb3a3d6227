#pragma once

#include <QHash>
#include <QList>
#include <QPair>

class ServiceHostSim;

// The simulated competition's field at its current stage, from the step
// records the host holds. Participants: the users who enrolled and, from
// the qualifying on, every account with a bound device. The qualifying's
// best 12 by steps play three points rounds in four groups of three (group
// g holds qualifying places g, g + 4 and g + 8); in each round a group's
// first by round steps gets 3 points and its second 1. The best 6 by points
// play the semifinal in three pairs (1st–6th, 2nd–5th, 3rd–4th), the pair
// winners the final, whose order by steps gives the winners. Ties go to the
// lower user id.
class SimGameField
{
public:
    struct Entry
    {
        qint64 userId = 0;
        qint64 steps = 0;  // in the current round
        qint64 points = 0; // of the points rounds so far
    };

    static SimGameField compute(ServiceHostSim &host);

    QList<qint64> participants;
    // Qualifying standings by steps (from stage 2 on).
    QList<Entry> qualifying;
    // The points rounds' groups (from stage 3), each in qualifying order, and
    // per round played (index 0 = round 1) each group's members by that
    // round's steps.
    QList<QList<qint64>> groups;
    QList<QList<QList<Entry>>> pointsRounds;
    // The semifinal's pairs by that round's steps (from stage 6).
    QList<QList<Entry>> semifinal;
    // The final by steps (from stage 7); its order is the winners'.
    QList<Entry> final;
    // The current stage's standings: by points in the first points round,
    // else by steps.
    QList<Entry> current;
    // Who is still in the competition.
    QList<qint64> left;
    QHash<qint64, qint64> points;
    QHash<qint64, qint64> gameNum;       // PK matches played
    QHash<qint64, qint64> killPeopleNum; // opponents finished behind

    // The user's place in `current` from 1, 0 when not listed.
    qint64 rankOf(qint64 userId) const;
    const Entry *currentEntry(qint64 userId) const;
};
