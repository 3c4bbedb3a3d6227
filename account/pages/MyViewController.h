#pragma once

#include "platform/ui/ViewController.h"

// The My tab's root page: the profile header and the rows for the device and settings.
class MyViewController : public ViewController
{
    Q_OBJECT
public:
    explicit MyViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};
