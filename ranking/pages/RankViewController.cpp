#include "ranking/pages/RankViewController.h"

RankViewController::RankViewController(QWidget *parent)
    : ViewController(parent)
{
}

void RankViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(QColor(239, 239, 244));
}
