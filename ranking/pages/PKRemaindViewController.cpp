/*
 * Titles the stage list by the competition's current stage and asks for its participants once,
 * when the page loads.
 */
#include "ranking/pages/PKRemaindViewController.h"

#include "ranking/GameStage.h"

PKRemaindViewController::PKRemaindViewController(QWidget *parent)
    : GameStageListViewController(parent)
{
}

void PKRemaindViewController::viewDidLoad()
{
    GameStageListViewController::viewDidLoad();
    // The status read once here gives both the title and the stage that is asked for.
    const qint32 stage = initialStatus();
    setUpPage(GameStage::stageListTitle(stage));
    initview();
    // A finished competition has no current stage to list.
    judgeTitleAndRequest(stage == GameStage::GameStageOver ? 0 : stage);
}
