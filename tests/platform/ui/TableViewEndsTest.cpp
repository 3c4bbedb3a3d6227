// Where a list ends: wheel and drag stop at one bound, the last row ending at
// the bottom the page shows (above the tab bar where one covers the table),
// and a drag released past it settles back inside.
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/PieceFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kBounceMs = 300;

class CountedRows : public TableView::DataSource
{
public:
    int count = 0;
    int numberOfRows(TableView *, int) override { return count; }
    TableViewCell *cellForRow(TableView *, const IndexPath &) override
    {
        return new TableViewCell(TableViewCell::StyleDefault);
    }
};

enum class Bars { None, Navigation, NavigationAndTabs };

struct Case
{
    const char *name;
    Bars bars;
    bool behindAnotherView; // the table is not the page's first view
    QRect frame;            // empty: the page's whole rectangle
    int extraHeight;        // added to the frame's height (a table taller than its page)
    int rows;               // of 44 points each
    int shownBottom;        // where the page shows its last pixel row, in the page
    bool bareFooter = false; // ended by an unsized view, as pages end their lists
};

class TableViewEnds : public PieceFixture
{
protected:
    ViewController *pageWith(Bars bars)
    {
        auto *content = new ViewController;
        if (bars == Bars::None) {
            window->setRootViewController(content);
            TestEnvironment::processEvents();
            return content;
        }
        auto *stack = new NavigationController(content);
        if (bars == Bars::NavigationAndTabs) {
            auto *tabs = new TabBarController;
            tabs->setViewControllers({stack});
            window->setRootViewController(tabs);
        } else {
            window->setRootViewController(stack);
        }
        TestEnvironment::processEvents();
        return content;
    }

    void wheel(TableView *table, int pixels)
    {
        const QPointF at(table->width() / 2.0, table->height() / 2.0);
        QWheelEvent event(at, table->mapToGlobal(at), QPoint(0, pixels), QPoint(0, pixels), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table, &event);
    }

    void dragAndRelease(TableView *table, qreal dy)
    {
        table->beginDragging();
        table->dragBy(dy);
        table->endDragging(0);
        time.advance(kBounceMs);
        TestEnvironment::processEvents();
    }

    // Where the last row ends on the page.
    static int lastRowBottom(TableView *table, QWidget *onPage, int rows)
    {
        const QRectF row = table->rectForRow({0, rows - 1});
        return table->mapTo(onPage, QPoint(0, int(std::lround(row.top() + row.height() - table->contentOffset().y())))).y();
    }

    CountedRows rows;
};

} // namespace

TEST_F(TableViewEnds, WheelAndDragStopWhereTheLastRowMeetsTheBottomThePageShows)
{
    const int fullHeight = window->height();
    const Case cases[] = {
        {"under both bars", Bars::NavigationAndTabs, false, {}, 0, 40, fullHeight - 49},
        {"under both bars, behind another view", Bars::NavigationAndTabs, true, {}, 0, 40, fullHeight - 49},
        {"under both bars, with a bare footer view", Bars::NavigationAndTabs, false, {}, 0, 40, fullHeight - 49, true},
        {"under the navigation bar", Bars::Navigation, false, {}, 0, 40, fullHeight},
        {"taller than its page", Bars::None, false, {}, 120, 40, fullHeight},
        {"inside its page", Bars::None, true, QRect(0, 100, 320, 300), 0, 40, 400},
        {"short, under both bars", Bars::NavigationAndTabs, false, {}, 0, 3, -1},
        {"short, inside its page", Bars::None, true, QRect(0, 100, 320, 300), 0, 3, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewController *content = pageWith(c.bars);
        if (c.behindAnotherView)
            (new QWidget(content))->setGeometry(0, 0, 10, 10);
        QRect frame = c.frame.isEmpty() ? content->rect() : c.frame;
        frame.setHeight(frame.height() + c.extraHeight);
        auto *table = new TableView(frame, TableView::Plain, content);
        rows.count = c.rows;
        table->setDataSource(&rows);
        if (c.bareFooter)
            table->setTableFooterView(new QWidget);
        table->show();
        TestEnvironment::processEvents();
        const qreal top = table->contentOffset().y();

        wheel(table, -100000);
        const qreal end = table->contentOffset().y();
        if (c.shownBottom < 0) {
            EXPECT_EQ(end, top) << "content shorter than the view does not move";
        } else {
            EXPECT_EQ(lastRowBottom(table, content, c.rows), c.shownBottom);
        }
        wheel(table, -480);
        EXPECT_EQ(table->contentOffset().y(), end) << "the wheel stays at the end";

        dragAndRelease(table, -300);
        EXPECT_EQ(table->contentOffset().y(), end) << "a drag past the end settles back to it";
        dragAndRelease(table, 100000);
        EXPECT_EQ(table->contentOffset().y(), top) << "and one past the start to the start";
        delete table;
    }
}
