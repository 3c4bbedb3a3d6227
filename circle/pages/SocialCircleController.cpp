#include "circle/pages/SocialCircleController.h"

SocialCircleController::SocialCircleController(QWidget *parent)
    : ViewController(parent)
{
}

void SocialCircleController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(QColor(239, 239, 244));
}
