#pragma once

#include "ranking/pages/GameStageListViewController.h"

// The participants of the stage the competition has reached, titled by the
// stage ("报名人员" in the enrolment, none once over). Asked for once.
class PKRemaindViewController : public GameStageListViewController
{
    Q_OBJECT
public:
    explicit PKRemaindViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};
