#pragma once

#include "platform/ui/ViewController.h"

// A titled page for a destination whose own page is not in the app yet.
class PlaceholderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString &title, QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};
