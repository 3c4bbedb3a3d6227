#include "circle/pages/SocialCircleController.h"

SocialCircleController::SocialCircleController(QWidget *parent)
    : ViewController(parent)
{
}

void SocialCircleController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(239, 239, 244));
    setPalette(palette);
}
