#pragma once

#include "platform/ui/ViewController.h"

// The Home tab's root page: one page per day of steps, distance, calories and sleep.
class HomePageViewController : public ViewController
{
    Q_OBJECT
public:
    explicit HomePageViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};
