#include "account/pages/MyViewController.h"

MyViewController::MyViewController(QWidget *parent)
    : ViewController(parent)
{
}

void MyViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(239, 239, 244));
    setPalette(palette);
}
