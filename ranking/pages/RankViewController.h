#pragma once

#include "platform/ui/ViewController.h"

// The Ranking tab's root page: today's rank, the week trend and the province ranking.
class RankViewController : public ViewController
{
    Q_OBJECT
public:
    explicit RankViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};
