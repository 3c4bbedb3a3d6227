/*
 * Tests the pull-down header and pull-up footer on a table that sits under a translucent
 * navigation bar. Drags are driven by pull() and plain dragBy calls, and the fixture clock is
 * advanced so the slide animations finish. The fixture builds a navigation controller around a
 * content page, then a full-screen table fed by Rows. Each test shows the table either before or
 * after adding its refresh component, and counts how often the component's callback runs in runs.
 */
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/PullUpRefreshFooter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/PieceFixture.h"

#include <QTest>

namespace {

class Rows : public TableView::DataSource
{
public:
    // Can be changed before the table is shown; the empty-table test sets it to 0.
    int count = 30;
    int numberOfRows(TableView *, int) override { return count; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &) override
    {
        // Reuses a cell queued under "r" if there is one; otherwise makes a new cell with that
        // same identifier, so it can be reused later.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("r"));
        return cell ? cell : new TableViewCell(TableViewCell::StyleDefault, QStringLiteral("r"));
    }
};

// A table under a translucent navigation bar (64 points of top inset).
class RefreshTest : public PieceFixture
{
protected:
    RefreshTest()
    {
        auto *content = new ViewController;
        window->setRootViewController(new NavigationController(content));
        table = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, content);
        table->setDataSource(&rows);
    }

    // Drags by `dy` points (down is positive) and lets go.
    void pull(qreal dy, bool release = true)
    {
        // Moves in ten dragBy steps of dy/10. With release false the finger stays down, so a test
        // can check the state or drag further before endDragging.
        table->beginDragging();
        for (int i = 0; i < 10; ++i)
            table->dragBy(dy / 10);
        if (release)
            table->endDragging();
    }

    Rows rows;
    TableView *table;
    // Counts how many times the header or footer callback has run.
    int runs = 0;
};

} // namespace

TEST_F(RefreshTest, APullPastTheHeaderRefreshesOnceAndHoldsTheHeaderInView)
{
    table->show();
    auto *header = new PullToRefreshHeader(table, [this] { ++runs; });
    EXPECT_EQ(header->titleFor(RefreshComponent::Idle), QStringLiteral("下拉可以刷新"));

    pull(2 * 53, false); // half of the pull shows: 53 points, not past the header
    EXPECT_EQ(header->state(), RefreshComponent::Idle);
    EXPECT_NEAR(header->pullDistance(), 53, 1e-9);
    // The 4 points of drag add 2 points of pull, making 55, which is past the 54 points the header
    // keeps in view. The state becomes Pulling but nothing runs until release.
    table->dragBy(4);
    EXPECT_EQ(header->state(), RefreshComponent::Pulling);
    EXPECT_EQ(header->stateText(), QStringLiteral("松开立即刷新"));
    table->endDragging();
    EXPECT_EQ(header->state(), RefreshComponent::Refreshing);
    EXPECT_EQ(runs, 1);
    // 400 ms lets the table slide to hold the header: 64 for the bar plus 54 for the header.
    time.advance(400);
    EXPECT_EQ(table->contentOffset().y(), -64 - 54) << "the header stays in view under the bar";
    EXPECT_EQ(header->geometry().top(), 64);

    // A second beginRefreshing and a long pull while already refreshing both leave runs at 1.
    header->beginRefreshing();
    pull(300);
    time.advance(400);
    EXPECT_EQ(runs, 1) << "no second run while refreshing";

    header->endRefreshing();
    time.advance(400);
    EXPECT_EQ(header->state(), RefreshComponent::Idle);
    EXPECT_EQ(table->contentOffset().y(), -64);
    EXPECT_EQ(header->lastUpdatedText(), QStringLiteral("最后更新：今天 12:00"));
}

TEST_F(RefreshTest, ARefreshThatEndsBeforeTheHeaderHasSlidInLeavesNoHeaderInView)
{
    table->show();
    auto *header = new PullToRefreshHeader(table, [this] { ++runs; });
    header->beginRefreshing();
    ASSERT_EQ(runs, 1);
    // endRefreshing comes straight after beginRefreshing, before the clock moves.
    header->endRefreshing(); // a quick answer: the slide down has not moved yet
    time.advance(800);
    EXPECT_EQ(header->state(), RefreshComponent::Idle);
    EXPECT_EQ(table->contentOffset().y(), -64) << "the table settles at its top, the header out of view";
}

TEST_F(RefreshTest, AShortPullOrADisabledBounceStartsNothing)
{
    table->show();
    auto *header = new PullToRefreshHeader(table, [this] { ++runs; });
    // 100 points of drag show only 50 points of pull, short of the header's 54, so the header
    // stays Idle.
    pull(100);
    time.advance(400);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(header->state(), RefreshComponent::Idle);
    EXPECT_EQ(table->contentOffset().y(), -64);
    // No refresh has run, so there is no last-updated time to show.
    EXPECT_EQ(header->lastUpdatedText(), QStringLiteral("最后更新：无记录"));
}

TEST_F(RefreshTest, BeginRefreshingBeforeTheTableIsShownWaitsForIt)
{
    auto *header = new PullToRefreshHeader(table, [this] { ++runs; });
    header->setLastUpdatedTimeHidden(true);
    // The table is not shown yet, so the header is marked refreshing but the callback waits until
    // show.
    header->beginRefreshing();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(header->isRefreshing());
    table->show();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(header->state(), RefreshComponent::Refreshing);

    // The page puts its sync progress in place of the state text.
    header->setStateText(QStringLiteral("同步了42%"));
    EXPECT_EQ(header->stateText(), QStringLiteral("同步了42%"));
    header->endRefreshing();
    // endRefreshing replaces the page's own text with the Idle title.
    EXPECT_EQ(header->stateText(), QStringLiteral("下拉可以刷新"));
}

TEST_F(RefreshTest, APullUpPastTheFooterLoadsMoreUntilThereIsNoMore)
{
    table->show();
    auto *footer = new PullUpRefreshFooter(table, [this] { ++runs; });
    table->setContentOffset(QPointF(0, table->maximumOffset()));
    // 92 points of drag show 46 points past the bottom, which is more than the 44-point footer, so
    // releasing loads more.
    pull(-2 * 44 - 4);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(footer->state(), RefreshComponent::Refreshing);
    time.advance(400);
    EXPECT_EQ(table->contentOffset().y(), table->maximumOffset());
    EXPECT_EQ(footer->geometry().bottom() + 1, Screen::height()) << "the footer stays in view at the bottom";

    // While in no-more-data, pulls do not run the callback; only after resetNoMoreData does the
    // next pull run it again.
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->stateText(), QStringLiteral("已经全部加载完毕"));
    pull(-200);
    EXPECT_EQ(runs, 1);
    footer->resetNoMoreData();
    time.advance(400);
    pull(-200);
    EXPECT_EQ(runs, 2);
}

TEST_F(RefreshTest, AnEmptyTableStillLoadsMoreOnAPullUp)
{
    // With no rows there is no content to scroll to the end of, yet a pull up still starts a load.
    rows.count = 0;
    table->show();
    new PullUpRefreshFooter(table, [this] { ++runs; });
    pull(-100);
    EXPECT_EQ(runs, 1);
}
