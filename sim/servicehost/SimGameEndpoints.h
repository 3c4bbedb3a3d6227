#pragma once

#include <QDateTime>

class ServiceHostSim;

// The competition endpoints of the simulated host, on its one current
// competition (SimGame in ServiceHostState, the field from SimGameField):
// game.do "getactivegame" (the competition as the asking user sees it),
// "getuseringame" (the current stage's standings) and "getgameaward" (the
// finalists in the final, the winners once over, RetCode 1 before),
// "likegame" and "joingame" (once per user; enrolment in stage 1 only),
// the stage lists "getenrolluser", "eliminatelist", "pkuserlist" (the points
// rounds so far) and "semifinaluserlist" (the three pairs), and
// the development endpoint sim/game?stage=N that moves it.
class SimGameEndpoints
{
public:
    static void install(ServiceHostSim &host);

    // Starts the competition at `stage` (1 to 8) with its current round laid
    // out around `now`.
    static void start(ServiceHostSim &host, qint32 stage, const QDateTime &now = QDateTime::currentDateTime());
};
