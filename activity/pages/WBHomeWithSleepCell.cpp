/*
 * Sets up a Home day head row with four columns, each given as icon, key and unit text, and later
 * fills the last one from a night's sleep. That sleep column is column 3 (kSleepColumn): its value
 * label takes the sleep hours and its unit label the deep-sleep text.
 */
#include "activity/pages/WBHomeWithSleepCell.h"

#include "activity/HomeRowTexts.h"
#include "platform/core/Localized.h"

#include <QLabel>

namespace {
constexpr int kDigitWidth = 30;
constexpr int kDigitHeight = 60;
constexpr int kDigitPitch = 35;
constexpr int kDigitSize = 70;
} // namespace

// The fourth entry becomes kSleepColumn. Its unit starts as the deep-sleep text for 0.0 and keeps
// it until showSleep writes another.
WBHomeWithSleepCell::WBHomeWithSleepCell(QWidget *parent)
    : HomeDayHeaderCell({kDigitWidth, kDigitHeight, kDigitPitch, kDigitSize},
                        {{QStringLiteral("distance_icon.png"), "movementDistance", Localized::text("kilometre")},
                         {QStringLiteral("caloli_icon.png"), "heat", Localized::text("kilocalorie")},
                         {QStringLiteral("avgerStep_icon"), "lastWeekAveger", Localized::text("stepCount")},
                         {QStringLiteral("sleep_icon"), "sleepHour", HomeRowTexts::deepSleepText(0.0)}},
                        parent)
{
}

void WBHomeWithSleepCell::showSleep(const SleepData &sleep)
{
    const QString hours = HomeRowTexts::sleepHoursText(sleep);
    // An empty text leaves the label's previous text in place rather than blanking it.
    if (!hours.isEmpty())
        sleepLabel()->setText(hours);
    const QString deep = HomeRowTexts::deepSleepText(sleep);
    if (!deep.isEmpty())
        deepSleepLabel()->setText(deep);
}
