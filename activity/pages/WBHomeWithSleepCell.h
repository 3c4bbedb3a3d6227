#pragma once

#include "activity/SleepData.h"
#include "activity/pages/HomeDayHeaderCell.h"

// The head row of a Home day page for every wearable but the shoe: steps,
// distance, calories, the average of the week before, and the sleep and
// deep-sleep hours of the night before.
class WBHomeWithSleepCell : public HomeDayHeaderCell
{
    Q_OBJECT
public:
    explicit WBHomeWithSleepCell(QWidget *parent = nullptr);

    QLabel *sleepLabel() const { return valueLabel(kSleepColumn); }
    QLabel *deepSleepLabel() const { return unitLabel(kSleepColumn); }

    // Writes the night's sleep hours (less its minutes of activity) and deep
    // hours, each only when above 0.
    void showSleep(const SleepData &sleep);

private:
    static constexpr int kSleepColumn = 3;
};
