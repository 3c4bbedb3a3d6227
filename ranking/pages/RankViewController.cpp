#include "ranking/pages/RankViewController.h"

RankViewController::RankViewController(QWidget *parent)
    : ViewController(parent)
{
}

void RankViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(239, 239, 244));
    setPalette(palette);
}
