#include "activity/pages/HomePageViewController.h"

HomePageViewController::HomePageViewController(QWidget *parent)
    : ViewController(parent)
{
}

void HomePageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(239, 239, 244));
    setPalette(palette);
}
