#include "activity/pages/HomePageViewController.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "watchlink/pages/SearchAndBindViewController.h"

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

void HomePageViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_checkedForNoDevice)
        return;
    m_checkedForNoDevice = true;
    checkfornodevice();
}

void HomePageViewController::checkfornodevice()
{
    if (!UserDefaults::standardUserDefaults().contains(PreferenceKeys::LastWatch))
        presentViewController(new SearchAndBindViewController, true);
}
