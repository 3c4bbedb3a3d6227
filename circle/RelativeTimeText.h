#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// How the social cells write a moment's or comment's time: "刚刚", "N分钟前"
// and "N小时前" today, "昨天 HH:mm", "MM-dd HH:mm" in this year, else
// "yyyy-MM-dd", all in the given time zone.
class RelativeTimeText
{
public:
    static QString text(qint64 ms, const QDateTime &now, const QTimeZone &zone);
    // With the app's clock and the system's time zone.
    static QString text(qint64 ms);
};
