#include "circle/RelativeTimeText.h"

#include "platform/core/Clock.h"

QString RelativeTimeText::text(qint64 ms, const QDateTime &nowInstant, const QTimeZone &zone)
{
    // Whole seconds: the fraction of the moment's time is dropped.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(ms / 1000, zone);
    const QDateTime now = nowInstant.toTimeZone(zone);
    if (date.date().year() != now.date().year())
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    if (date.date() == now.date()) {
        const qint64 seconds = date.secsTo(now);
        if (seconds >= 3600)
            return QStringLiteral("%1小时前").arg(seconds / 3600);
        if (seconds >= 60)
            return QStringLiteral("%1分钟前").arg(seconds / 60);
        return QStringLiteral("刚刚");
    }
    if (date.date().daysTo(now.date()) == 1)
        return date.toString(QStringLiteral("昨天 HH:mm"));
    return date.toString(QStringLiteral("MM-dd HH:mm"));
}

QString RelativeTimeText::text(qint64 ms)
{
    return text(ms, Clock::now(), QTimeZone::systemTimeZone());
}
