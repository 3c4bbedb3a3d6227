/*
 * Configures the shared Home day header with this page's digit metrics (width 40, height 70, pitch
 * 45, size 80) and three stat rows, each made of an icon, a text key and a localized unit.
 */
#include "activity/pages/WBHomePageHeadCell.h"

#include "platform/core/Localized.h"

namespace {
constexpr int kDigitWidth = 40;
constexpr int kDigitHeight = 70;
constexpr int kDigitPitch = 45;
constexpr int kDigitSize = 80;
} // namespace

WBHomePageHeadCell::WBHomePageHeadCell(QWidget *parent)
    : HomeDayHeaderCell({kDigitWidth, kDigitHeight, kDigitPitch, kDigitSize},
                        {{QStringLiteral("distance_icon.png"), "movementDistance", Localized::text("kilometre")},
                         {QStringLiteral("caloli_icon.png"), "heat", Localized::text("kilocalorie")},
                         {QStringLiteral("avgerStep_icon.png"), "lastWeekAveger", Localized::text("stepCount")}},
                        parent)
{
}
