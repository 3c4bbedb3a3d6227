/*
 * Draws the strip above a table's content and turns a downward pull into a refresh. It gives the
 * shared base a title for each state and a pull distance, and the base uses that distance to move
 * between Idle and Pulling. As the table scrolls, the strip is kept just above the content. While
 * refreshing, its height is added to the table's top refresh inset so it stays in view. Leaving
 * the refresh stores the current time in the user defaults, and the detail line reads it back.
 */
#include "platform/ui/PullToRefreshHeader.h"

#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/TableView.h"

#include <QTimeZone>

#include <cmath>

PullToRefreshHeader::PullToRefreshHeader(TableView *table, std::function<void()> action)
    : RefreshComponent(table, std::move(action), kHeight)
{
    setObjectName(QStringLiteral("pullToRefreshHeader"));
    // WillRefresh gets the Refreshing title because the base counts both states as refreshing. The
    // table attach comes after every title is set.
    setTitle(tr("下拉可以刷新"), Idle);
    setTitle(tr("松开立即刷新"), Pulling);
    setTitle(tr("正在刷新数据中..."), Refreshing);
    setTitle(tr("正在刷新数据中..."), WillRefresh);
    table->attachRefreshComponent(this);
}

void PullToRefreshHeader::setLastUpdatedTimeHidden(bool hidden)
{
    m_timeHidden = hidden;
    // Repaints because detailText, which paintEvent draws, depends on this flag.
    update();
}

QDateTime PullToRefreshHeader::lastUpdatedTime() const
{
    // A missing key gives an invalid QDateTime, which lastUpdatedText reports as no record.
    return UserDefaults::standardUserDefaults().objectForKey(kLastUpdatedTimeKey).toDateTime();
}

QString PullToRefreshHeader::lastUpdatedText() const
{
    const QDateTime last = lastUpdatedTime();
    if (!last.isValid())
        return tr("最后更新：无记录");
    const QDateTime now = Clock::now();
    // Moves the stored time into the zone of Clock::now, so the same-day and same-year checks
    // compare calendar dates in one zone. A time from today shows only HH:mm after the today
    // prefix, one from this year adds month and day, and an older one adds the year too.
    const QDateTime local = last.toTimeZone(now.timeZone());
    QString when;
    if (local.date() == now.date())
        when = tr("今天 ") + local.toString(QStringLiteral("HH:mm"));
    else if (local.date().year() == now.date().year())
        when = local.toString(QStringLiteral("MM-dd HH:mm"));
    else
        when = local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return tr("最后更新：") + when;
}

QString PullToRefreshHeader::detailText() const { return m_timeHidden ? QString() : lastUpdatedText(); }

qreal PullToRefreshHeader::pullDistance() const
{
    TableView *table = tableView();
    // The top inset without the strip's own refreshing part, so the measure stays the same while
    // refreshing. With restingTop 64 and offset -120, the pull is 56. That is more than kHeight
    // (54), so the base turns to Pulling.
    const qreal restingTop = table->adjustedContentInset().top() - table->refreshInset().top();
    return -table->contentOffset().y() - restingTop;
}

void PullToRefreshHeader::tableLayoutChanged()
{
    TableView *table = tableView();
    // Puts the strip's bottom where the content starts. At offset -100 its top is at 46, and it
    // spans 46 to 100.
    setGeometry(0, int(std::lround(-kHeight - table->contentOffset().y())), table->width(), kHeight);
}

void PullToRefreshHeader::enterRefreshing()
{
    TableView *table = tableView();
    QMargins inset = table->refreshInset();
    // Only the top is replaced, so a footer's bottom inset is left as it is. Moving to the table's
    // minimum offset afterwards lets the strip settle in view.
    inset.setTop(kHeight);
    table->setRefreshInset(inset, false);
    table->setContentOffset(QPointF(0, table->minimumOffset()), true);
}

void PullToRefreshHeader::leaveRefreshing()
{
    // Runs whenever Refreshing ends, including through endRefreshing, so every finished refresh
    // updates the time shown next.
    UserDefaults::standardUserDefaults().setObject(Clock::now(), kLastUpdatedTimeKey);
    TableView *table = tableView();
    QMargins inset = table->refreshInset();
    inset.setTop(0);
    table->setRefreshInset(inset, true);
}
