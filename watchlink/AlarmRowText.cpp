/*
 * Turns an alarm's enabled byte and its time into the list row's texts, reading the day bits
 * through AlarmRepeatMask in Sunday-first order.
 */
#include "watchlink/AlarmRowText.h"

#include "watchlink/AlarmRepeatMask.h"

#include <array>

namespace {

constexpr quint8 kLastHour = 23;
constexpr quint8 kLastMinute = 59;

// In the order of AlarmRepeatMask::DaysInOrder.
const std::array<QString, 7> kDayTexts = {QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"),
                                          QStringLiteral("周三"), QStringLiteral("周四"), QStringLiteral("周五"),
                                          QStringLiteral("周六")};
// Same order as DaysInOrder, so position 0 is Sunday's title.
const std::array<QString, 7> kButtonTitles = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                              QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                              QStringLiteral("六")};

} // namespace

QString AlarmRowText::dayText(quint8 enabled)
{
    if (!AlarmRepeatMask::isOn(enabled))
        return Off;
    QString text;
    int chosen = 0;
    for (size_t day = 0; day < AlarmRepeatMask::DaysInOrder.size(); ++day) {
        if (AlarmRepeatMask::isDayChosen(enabled, AlarmRepeatMask::DaysInOrder[day])) {
            text += kDayTexts[day];
            ++chosen;
        }
    }
    // enabled 0x01 leaves every day bit clear, so all seven days count and the text is EveryDay.
    // 0xFD clears only Sunday's bit, which gives Sunday's text alone. 0xFF is on with no day
    // chosen and gives an empty text.
    return chosen == int(kDayTexts.size()) ? EveryDay : text;
}

QString AlarmRowText::timeText(quint8 hour, quint8 minute)
{
    // Each part is checked separately, so hour 12 with minute 60 also gives NoTime.
    if (hour > kLastHour || minute > kLastMinute)
        return NoTime;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

QString AlarmRowText::buttonTitle(int dayPosition)
{
    // A position outside 0 to 6 gives an empty QString.
    return dayPosition >= 0 && dayPosition < int(kButtonTitles.size()) ? kButtonTitles[size_t(dayPosition)] : QString();
}
