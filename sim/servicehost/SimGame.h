#pragma once

#include <QList>
#include <QSet>

// The simulated host's one current step competition: its stage, the moment
// its rounds are laid out around, who enrolled and who liked it. Everything
// else (the field, standings, winners) follows from the step records the
// host holds (SimGameField).
//
// Each round lasts a day. The current one runs from 12 hours before the
// anchor to 12 hours after it (the anchor is the host's start, so the
// round began well before the host and ends well after it); earlier rounds
// lie whole days before it, later ones after.
class SimGame
{
public:
    static constexpr qint64 kGameId = 1;
    static constexpr qint64 kHalfRoundMs = 12LL * 3600 * 1000;
    static constexpr qint64 kRoundMs = 2 * kHalfRoundMs;

    struct Window
    {
        qint64 startMs = 0;
        qint64 endMs = 0;
    };

    qint32 stage = 1;
    qint64 anchorMs = 0;
    QList<qint64> enrolled; // in order of enrolment
    QSet<qint64> likes;

    // A competition at `stage` (1 to 8) whose current round is laid out
    // around `anchorMs`.
    void start(qint32 startStage, qint64 anchor)
    {
        stage = startStage;
        anchorMs = anchor;
    }

    // The window of a stage's round seen from the current stage; a finished
    // competition's final lies a day before the anchor.
    Window window(qint32 round) const
    {
        const qint64 shift = qint64(stage - round) * kRoundMs;
        return {anchorMs - kHalfRoundMs - shift, anchorMs + kHalfRoundMs - shift};
    }

    bool isStage(qint32 value) const { return value >= 1 && value <= 8; }
};
