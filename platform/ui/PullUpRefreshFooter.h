#pragma once

#include "platform/ui/RefreshComponent.h"

// The strip below a table's content that a pull up reveals: "上拉可以加载更多",
// then "松开立即加载更多" past its height; released there it stays in view and
// runs its action (load the next page). After endRefreshingWithNoMoreData it
// says "已经全部加载完毕" and no longer starts until resetNoMoreData.
class PullUpRefreshFooter : public RefreshComponent
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    // Attaches itself to the table (which owns it).
    PullUpRefreshFooter(TableView *table, std::function<void()> action);

    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    // How much of the footer a pull up shows, in points.
    qreal revealedHeight() const;

protected:
    qreal pulledDistance() const override { return revealedHeight(); }
    void tableLayoutChanged() override;
    void enterRefreshing() override;
    void leaveRefreshing() override;
    bool arrowUpWhenIdle() const override { return true; }

private:
    // Where the footer starts in content coordinates: after the content, or
    // at the bottom of the view when the content is shorter.
    qreal footerTop() const;
};
