#pragma once

#include "platform/ui/TabBarController.h"

// The four-tab shell: Home, Circle, Ranking and My, each page at the root of
// its own navigation stack. Its tabs are built when its view loads.
class WBTabBarController : public TabBarController
{
    Q_OBJECT
public:
    explicit WBTabBarController(QWidget *parent = nullptr);

    static QColor tintColor();

protected:
    void viewDidLoad() override;

private:
    void initSubControllers();
};
