#pragma once

#include "ui/PlaceholderViewController.h"

// The relatives page of the social circle, opened from the My tab and the
// grid My page. Until the circle's own pages arrive it shows its title only.
class MyFriendsViewController : public PlaceholderViewController
{
    Q_OBJECT
public:
    explicit MyFriendsViewController(QWidget *parent = nullptr);
};
