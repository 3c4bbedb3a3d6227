#pragma once

#include "activity/pages/HomeDayHeaderCell.h"

// The head row of a Home day page for the shoe model: steps, distance,
// calories and the average of the six days before, without sleep.
class WBHomePageHeadCell : public HomeDayHeaderCell
{
    Q_OBJECT
public:
    explicit WBHomePageHeadCell(QWidget *parent = nullptr);
};
