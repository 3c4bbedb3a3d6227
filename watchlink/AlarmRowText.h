#pragma once

#include "watchlink/Alarm.h"

#include <QString>

// The texts of an alarm's row in the alarm list: its repeat days and its time.
namespace AlarmRowText {

inline const QString NoTime = QStringLiteral("--:--");
inline const QString Off = QStringLiteral("未打开");
inline const QString EveryDay = QStringLiteral("每天");

// "未打开" when the alarm is off; else the chosen days, Sunday first, joined
// without separator ("周日周二"), "每天" for all seven, empty for none.
QString dayText(quint8 enabled);
// "07:05"; an hour over 23 or a minute over 59 gives "--:--".
QString timeText(quint8 hour, quint8 minute);
// The short title of a day bit on the editor's buttons ("日", "一", ...).
QString buttonTitle(int dayPosition);

} // namespace AlarmRowText
