#include "circle/RelativeTimeText.h"

#include "platform/core/Clock.h"

namespace {

// The text of `date` seen at `now`, both in the zone the text is for.
QString textAt(const QDateTime &date, const QDateTime &now)
{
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

} // namespace

QString RelativeTimeText::text(qint64 ms, const QDateTime &nowInstant, const QTimeZone &zone)
{
    // Whole seconds: the fraction of the moment's time is dropped.
    return textAt(QDateTime::fromSecsSinceEpoch(ms / 1000, zone), nowInstant.toTimeZone(zone));
}

QString RelativeTimeText::text(qint64 ms)
{
    // Local time is the system's zone, without making a zone object for
    // every row a scrolling list fills.
    return textAt(QDateTime::fromSecsSinceEpoch(ms / 1000), Clock::now().toLocalTime());
}
