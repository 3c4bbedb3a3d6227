/*
 * These tests drag a paging scroll view of five full-screen tables, with the mouse and with touch,
 * and check where it settles. The fixture lays the tables side by side, one screen width apart, in
 * content five widths wide, with bouncing off and paging on. Each drag goes through FingerDrag on
 * the fixture's manual clock. The clock then runs twice the settle time and events are processed,
 * so the view is at rest before any check. The cases cover slow drags short of and past half a
 * page, quick flicks, a long quick drag, a flick held still before release, and drags against
 * either end.
 */
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/PieceFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

class Rows : public TableView::DataSource
{
public:
    // Twenty rows give each table its own content inside the page.
    int numberOfRows(TableView *, int) override { return 20; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &) override
    {
        // A cell with identifier "r" is reused when the table has one; otherwise a new cell is
        // built with that same identifier.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("r"));
        return cell ? cell : new TableViewCell(TableViewCell::StyleDefault, QStringLiteral("r"));
    }
};

// Five pages of tables in a paging view, as the Home tab lays out its days,
// dragged with the mouse as a finger would.
class PagingScrollViewTest : public PieceFixture
{
protected:
    static constexpr int kPages = 5;

    PagingScrollViewTest()
    {
        const int w = Screen::width();
        const int h = Screen::height();
        paging = new PagingScrollView(QRect(0, 0, w, h), page);
        paging->setContentSize(QSize(w * kPages, 0));
        paging->setBounces(false);
        paging->setPagingEnabled(true);
        for (int i = 0; i < kPages; ++i) {
            // Table i starts at x = w * i, so page i shows exactly table i when the offset is i *
            // w.
            auto *table = new TableView(QRect(w * i, 0, w, h), TableView::Plain);
            table->setDataSource(&rows);
            paging->addSubview(table);
        }
        paging->show();
        TestEnvironment::processEvents();
    }

    // Offset index * width shows page index. For example, index 2 on a 375-wide screen is x = 750.
    void showPage(int index) { paging->setContentOffset(QPointF(index * Screen::width(), 0)); }

    // Drags over the middle of the view and lets it settle.
    void drag(int dx, int steps, int msPerStep, FingerDrag::Kind kind = FingerDrag::Mouse, int holdMs = 0)
    {
        // The drag starts at the view's centre and moves dx in total over the given steps.
        FingerDrag::drag(time, paging, paging->rect().center(), dx, steps, msPerStep, kind, holdMs);
        // Twice the settle time lets any settling motion finish before the offset is read.
        time.advance(PagingScrollView::kSettleMs * 2);
        TestEnvironment::processEvents();
    }

    Rows rows;
    PagingScrollView *paging = nullptr;
};

} // namespace

TEST_F(PagingScrollViewTest, AFingerDragSettlesOnTheSamePageOrTheAdjacentOne)
{
    const int w = Screen::width();
    struct Case
    {
        const char *name;
        int fromPage;
        int dx;
        int steps;
        int msPerStep;
        int expectedPage;
        // holdMs defaults to 0, so only the held-still case sets it.
        int holdMs = 0;
    };
    const Case cases[] = {
        {"short slow drag left stays", 2, -70, 7, 40, 2},
        {"short slow drag right stays", 2, 70, 7, 40, 2},
        {"past-half drag left moves one", 2, -(w * 6 / 10), 12, 40, 3},
        {"past-half drag right moves one", 2, w * 6 / 10, 12, 40, 1},
        {"fast flick left moves one", 2, -70, 2, 8, 3},
        {"fast flick right moves one", 2, 70, 2, 8, 1},
        {"long fast drag moves only one", 2, -(w * 9 / 10), 3, 8, 3},
        {"fast drag held still before the release stays", 2, -70, 2, 8, 2, 300},
        {"drag right on the first page stays", 0, w * 6 / 10, 12, 40, 0},
        {"flick right on the first page stays", 0, 70, 2, 8, 0},
        {"drag left on the last page stays", kPages - 1, -(w * 6 / 10), 12, 40, kPages - 1},
        {"flick left on the last page stays", kPages - 1, -70, 2, 8, kPages - 1},
    };
    // Every case runs once with each input kind. Each case first sets its own starting page, so it
    // does not depend on where the previous case ended.
    for (const FingerDrag::Kind kind : {FingerDrag::Mouse, FingerDrag::Touch}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (kind == FingerDrag::Mouse ? " (mouse)" : " (touch)"));
            showPage(c.fromPage);
            int scrolls = 0;
            // The callback captures the local counter by reference. It is cleared at the end of
            // each case so it never outlives `scrolls`.
            paging->setScrollCallback([&] { ++scrolls; });
            drag(c.dx, c.steps, c.msPerStep, kind, c.holdMs);
            EXPECT_EQ(paging->contentOffset().x(), qreal(c.expectedPage * w));
            EXPECT_EQ(paging->currentPage(), c.expectedPage);
            EXPECT_FALSE(paging->isDragging());
            // A scroll callback is required only when the page changed; cases that stay may or may
            // not report scrolls.
            if (c.expectedPage != c.fromPage) {
                EXPECT_GT(scrolls, 0);
            }
            paging->setScrollCallback({});
        }
    }
}

TEST_F(PagingScrollViewTest, ATapDoesNotMoveThePage)
{
    showPage(3);
    // A 4-pixel move in a single step stands in for a tap.
    drag(4, 1, 40);
    EXPECT_EQ(paging->contentOffset().x(), qreal(3 * Screen::width()));
}
