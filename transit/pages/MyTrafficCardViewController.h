#pragma once

#include "ui/PlaceholderViewController.h"

// The transit-card page of the VT9 band, opened from the My tab once the
// network is up and no sync runs. Until the card's own pages arrive it shows
// its title only.
class MyTrafficCardViewController : public PlaceholderViewController
{
    Q_OBJECT
public:
    explicit MyTrafficCardViewController(QWidget *parent = nullptr);
};
