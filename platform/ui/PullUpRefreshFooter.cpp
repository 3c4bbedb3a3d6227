/*
 * Draws the strip below a table's content and turns an upward pull into a load of more data.
 * footerTop places it after the content, or at the bottom of the view when the content is shorter.
 * revealedHeight measures how much of it shows, and the base uses that to move between Idle and
 * Pulling. While refreshing, a bottom refresh inset keeps it in view. In NoMoreData a drag changes
 * nothing, because the base only moves between Idle and Pulling.
 */
#include "platform/ui/PullUpRefreshFooter.h"

#include "platform/ui/TableView.h"

#include <cmath>

PullUpRefreshFooter::PullUpRefreshFooter(TableView *table, std::function<void()> action)
    : RefreshComponent(table, std::move(action), kHeight)
{
    setObjectName(QStringLiteral("pullUpRefreshFooter"));
    setTitle(tr("上拉可以加载更多"), Idle);
    setTitle(tr("松开立即加载更多"), Pulling);
    setTitle(tr("正在加载更多的数据..."), Refreshing);
    setTitle(tr("正在加载更多的数据..."), WillRefresh);
    setTitle(tr("已经全部加载完毕"), NoMoreData);
    table->attachRefreshComponent(this);
}

// From Refreshing this also runs leaveRefreshing and emits refreshingEnded, as any exit from
// Refreshing does.
void PullUpRefreshFooter::endRefreshingWithNoMoreData() { setState(NoMoreData); }

void PullUpRefreshFooter::resetNoMoreData()
{
    // Only leaves NoMoreData, so a footer that is refreshing or being pulled is not disturbed.
    if (state() == NoMoreData)
        setState(Idle);
}

qreal PullUpRefreshFooter::footerTop() const
{
    TableView *table = tableView();
    // Insets without the refreshing part. With height 667, insets 64 and 49, and content 300, the
    // visible height is 554, which wins.
    const QMargins inset = table->adjustedContentInset() - table->refreshInset();
    return std::max<qreal>(table->contentHeight(), table->height() - inset.top() - inset.bottom());
}

qreal PullUpRefreshFooter::revealedHeight() const
{
    TableView *table = tableView();
    const qreal restingBottom = table->adjustedContentInset().bottom() - table->refreshInset().bottom();
    // The content coordinate of the view's bottom edge, less footerTop. With content 1000, height
    // 667, bottom inset 49 and offset 400, the result is 400 + 667 - 49 - 1000 = 18.
    return table->contentOffset().y() + table->height() - restingBottom - footerTop();
}

void PullUpRefreshFooter::tableLayoutChanged()
{
    TableView *table = tableView();
    setGeometry(0, int(std::lround(footerTop() - table->contentOffset().y())), table->width(), kHeight);
}

void PullUpRefreshFooter::enterRefreshing()
{
    TableView *table = tableView();
    QMargins inset = table->refreshInset();
    // Enough room below the content for the footer to stay in view.
    inset.setBottom(int(std::ceil(kHeight + footerTop() - table->contentHeight())));
    table->setRefreshInset(inset, true);
}

void PullUpRefreshFooter::leaveRefreshing()
{
    TableView *table = tableView();
    QMargins inset = table->refreshInset();
    // Clears only the bottom, leaving the header's top inset alone.
    inset.setBottom(0);
    table->setRefreshInset(inset, true);
}
