#pragma once

#include "platform/ui/ViewController.h"

// A titled page that stands in for the page a route would open, so a test
// sees that the route was taken without building that page.
class PlaceholderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString &title, QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};
