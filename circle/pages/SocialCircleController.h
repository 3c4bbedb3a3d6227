#pragma once

#include "platform/ui/ViewController.h"

// The Circle tab's root page: the moments feed of the social circle.
class SocialCircleController : public ViewController
{
    Q_OBJECT
public:
    explicit SocialCircleController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};
