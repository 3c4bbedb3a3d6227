#pragma once

#include "platform/ui/ViewController.h"

// The Home tab's root page: one page per day of steps, distance, calories and sleep.
class HomePageViewController : public ViewController
{
    Q_OBJECT
public:
    explicit HomePageViewController(QWidget *parent = nullptr);

    // The first time the page comes into view without a bound device
    // (no last_watch), the device search page is presented.
    void checkfornodevice();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    bool m_checkedForNoDevice = false;
};
