#pragma once

#include <QString>

// The stages a step competition runs through (`Game::status`), with the
// three titles the competition pages show for each: the row of the schedule
// review's stage menu, the title of the current stage's participant list and
// the title of the live ranking. One table serves every page.
namespace GameStage {

enum Value : qint32 {
    GameStageEnrolment = 1,
    GameStageQualifying = 2,
    GameStagePointsRound1 = 3,
    GameStagePointsRound2 = 4,
    GameStagePointsRound3 = 5,
    GameStageSemifinal = 6,
    GameStageFinal = 7,
    GameStageOver = 8,
};

// Whether a value names a stage (1 to 8).
bool isStage(qint32 stage);
// Whether a stage is one of the three points rounds (3 to 5).
bool isPointsRound(qint32 stage);

// The stage menu's row; a finished competition shows as its final, any
// value that names no stage gives an empty text.
QString menuTitle(qint32 stage);
// The participant list's title; none from the finished competition on.
QString stageListTitle(qint32 stage);
// The live ranking's title: "实时排行榜-" and the stage's name for 1 to 7,
// "实时排行榜" alone otherwise.
QString liveRankingTitle(qint32 stage);

} // namespace GameStage
