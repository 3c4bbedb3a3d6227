/*
 * Holds one table row per stage value, 1 to 8, with the menu, list and live-ranking titles. rowOf
 * turns a stage into its row, or null, and each title function falls back when there is no row.
 * isStage takes its upper bound from the table's size, so adding a row widens the range of valid
 * stages.
 */
#include "ranking/GameStage.h"

#include <iterator>

namespace {

struct Row
{
    const char *menu;
    const char *list;
    const char *live;
};

// Indexed by stage − 1. The finished competition's menu row is the final's.
const Row kRows[] = {
    {"参赛选手", "报名人员", "实时排行榜-报名"},
    {"入围赛", "入围赛", "实时排行榜-入围赛"},
    {"积分赛第一轮", "积分赛第一轮", "实时排行榜-积分赛第一轮"},
    {"积分赛第二轮", "积分赛第二轮", "实时排行榜-积分赛第二轮"},
    {"积分赛第三轮", "积分赛第三轮", "实时排行榜-积分赛第三轮"},
    {"半决赛", "半决赛", "实时排行榜-半决赛"},
    {"决赛", "决赛", "实时排行榜-决赛"},
    {"决赛", "", "实时排行榜"},
};

const char kLiveRankingTitle[] = "实时排行榜";

const Row *rowOf(qint32 stage)
{
    // stage - 1 is in range only because isStage is checked first.
    return GameStage::isStage(stage) ? &kRows[stage - 1] : nullptr;
}

} // namespace

bool GameStage::isStage(qint32 stage)
{
    return stage >= GameStageEnrolment && stage <= qint32(std::size(kRows));
}

bool GameStage::isPointsRound(qint32 stage)
{
    return stage >= GameStagePointsRound1 && stage <= GameStagePointsRound3;
}

QString GameStage::menuTitle(qint32 stage)
{
    const Row *row = rowOf(stage);
    return row ? QString::fromUtf8(row->menu) : QString();
}

QString GameStage::stageListTitle(qint32 stage)
{
    const Row *row = rowOf(stage);
    return row ? QString::fromUtf8(row->list) : QString();
}

QString GameStage::liveRankingTitle(qint32 stage)
{
    const Row *row = rowOf(stage);
    // A value outside 1 to 8 still gets the plain live-ranking title rather than empty text, the
    // same title as stage 8.
    return QString::fromUtf8(row ? row->live : kLiveRankingTitle);
}
