#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/PieceFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

// Rows given per section, with optional heights and titles; it counts the
// cells it is asked for and notes the selections.
class Rows : public TableView::DataSource, public TableView::Delegate
{
public:
    QList<int> counts{20};
    // When set, the one section's rows, by the text their cells show.
    QStringList items;
    QString reuseIdentifier = QStringLiteral("row");
    std::function<qreal(const IndexPath &)> rowHeight;
    std::function<qreal(int)> headerHeight;
    QStringList titles;
    int asked = 0;
    QList<IndexPath> selected;
    QSet<TableViewCell *> made;
    // When it gives a cell, the row gets that one (a page keeping a row).
    std::function<TableViewCell *(const IndexPath &)> handOut;

    int numberOfSections(TableView *) override { return int(counts.size()); }
    int numberOfRows(TableView *, int section) override
    {
        return items.isEmpty() ? counts.at(section) : int(items.size());
    }
    QString titleForHeader(TableView *, int section) override { return titles.value(section); }
    qreal heightForRow(TableView *, const IndexPath &path) override { return rowHeight ? rowHeight(path) : -1; }
    qreal heightForHeader(TableView *, int section) override { return headerHeight ? headerHeight(section) : -1; }
    void didSelectRow(TableView *, const IndexPath &path) override { selected << path; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override
    {
        ++asked;
        if (TableViewCell *kept = handOut ? handOut(path) : nullptr)
            return kept;
        TableViewCell *cell = reuseIdentifier.isEmpty() ? nullptr : table->dequeueReusableCell(reuseIdentifier);
        if (!cell) {
            cell = new TableViewCell(TableViewCell::StyleValue1, reuseIdentifier);
            made.insert(cell);
        }
        cell->textLabel()->setText(items.isEmpty() ? QStringLiteral("%1.%2").arg(path.section).arg(path.row)
                                                   : items.value(path.row));
        return cell;
    }
};

class TableViewTest : public PieceFixture
{
protected:
    TableViewTest() { ViewController::setAnimationsEnabled(false); }

    // A table filling a page of its own in a navigation stack (so that the
    // 64-point translucent bar covers its top).
    TableView *showTable(TableView::Style style = TableView::Plain)
    {
        auto *content = new ViewController;
        nav = new NavigationController(content);
        window->setRootViewController(nav);
        table = new TableView(QRect(0, 0, Screen::width(), Screen::height()), style, content);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->show();
        return table;
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const IndexPath &path : table->indexPathsForVisibleRows())
            texts << table->cellForRow(path)->textLabel()->text();
        return texts;
    }

    Rows rows;
    NavigationController *nav = nullptr;
    TableView *table = nullptr;
};

} // namespace

TEST_F(TableViewTest, SectionsRowsAndHeightsMakeTheContent)
{
    rows.counts = {2, 3};
    rows.rowHeight = [](const IndexPath &p) { return p.section == 0 ? 210.0 : -1.0; };
    rows.titles = {QString(), QStringLiteral("Devices")};
    showTable();
    // Plain: no header without a title, 22 points with one; rows 44 by default.
    EXPECT_EQ(table->rectForRow({0, 1}), QRectF(0, 210, Screen::width(), 210));
    EXPECT_EQ(table->rectForHeader(1), QRectF(0, 420, Screen::width(), 22));
    EXPECT_EQ(table->rectForRow({1, 2}), QRectF(0, 442 + 88, Screen::width(), 44));
    EXPECT_EQ(table->contentHeight(), 442 + 3 * 44);
    EXPECT_EQ(table->numberOfRows(1), 3);
    EXPECT_TRUE(table->rectForRow({1, 3}).isNull());
}

TEST_F(TableViewTest, GroupedHeadersAndFootersTakeThePhonesDefaultsAndAZeroHeightMeansDefault)
{
    rows.counts = {1, 6, 1};
    rows.headerHeight = [](int section) { return section == 0 ? 0.0 : 1.0; };
    showTable(TableView::Grouped);
    // The first group's header stays 35 points although 0 was asked (pages
    // hide it by placing the table 35 points higher); the rest are as asked,
    // and footers are 10 points.
    EXPECT_EQ(table->rectForHeader(0).height(), 35);
    EXPECT_EQ(table->rectForRow({0, 0}).top(), 35);
    EXPECT_EQ(table->rectForHeader(1), QRectF(0, 35 + 44 + 10, Screen::width(), 1));
    EXPECT_EQ(table->contentHeight(), 35 + 44 + 10 + 1 + 6 * 44 + 10 + 1 + 44 + 10);

    rows.headerHeight = [](int) { return -1.0; };
    table->reloadData();
    EXPECT_EQ(table->rectForHeader(0).height(), 35);
    EXPECT_EQ(table->rectForHeader(1).height(), 10);
}

TEST_F(TableViewTest, OnlyRowsOnScreenHaveCellsAndScrolledOutCellsAreReused)
{
    rows.counts = {200};
    showTable();
    const int firstScreen = rows.asked;
    // 667 points less the 64-point bar's cover show rows 0 to 13.
    EXPECT_EQ(firstScreen, 14);

    // Rows under the translucent bar count as on screen once scrolled there.
    int mostShown = 0;
    for (int step = 0; step < 150; ++step) {
        table->setContentOffset(QPointF(0, table->contentOffset().y() + 50));
        mostShown = std::max(mostShown, int(table->visibleCells().size()));
    }
    EXPECT_EQ(mostShown, 17);
    EXPECT_GT(rows.asked, 150);
    EXPECT_EQ(rows.made.size(), mostShown) << "cells leaving the screen are handed out again";
    EXPECT_EQ(table->visibleCells().size(), table->indexPathsForVisibleRows().size());
    const IndexPath last = table->indexPathsForVisibleRows().last();
    EXPECT_EQ(table->cellForRow(last)->textLabel()->text(), QStringLiteral("0.%1").arg(last.row));
}

TEST_F(TableViewTest, CellsWithoutAReuseIdentifierAreFreedWhenTheyLeaveAndOnReload)
{
    rows.counts = {60};
    rows.reuseIdentifier.clear();
    showTable();
    QPointer<TableViewCell> first = table->cellForRow({0, 0});
    ASSERT_TRUE(first);
    table->setContentOffset(QPointF(0, 44 * 30));
    TestEnvironment::processEvents();
    EXPECT_TRUE(first.isNull());

    QPointer<TableViewCell> shown = table->cellForRow(table->indexPathsForVisibleRows().first());
    table->reloadData();
    TestEnvironment::processEvents();
    EXPECT_TRUE(shown.isNull()) << "a reload asks for new cells and frees the old ones";
    EXPECT_FALSE(table->visibleCells().isEmpty());
}

TEST_F(TableViewTest, ACellHandedBackToItsRowStaysAndACellLetGoIsNeverShownAgain)
{
    rows.counts = {60};
    rows.reuseIdentifier.clear();
    showTable();
    QPointer<TableViewCell> kept = table->cellForRow({0, 0});
    ASSERT_TRUE(kept);
    rows.handOut = [&kept](const IndexPath &path) { return path == IndexPath{0, 0} ? kept.data() : nullptr; };

    // A reload of the row, the page handing back the cell it shows.
    table->reloadRows({{0, 0}});
    TestEnvironment::processEvents();
    ASSERT_TRUE(kept) << "a cell its row took back is not freed";
    EXPECT_EQ(table->cellForRow({0, 0}), kept.data());
    EXPECT_TRUE(kept->isVisible());

    // Scrolled off, the cell is let go; back on screen before it is freed,
    // the page hands it out again: that cell is refused and freed there and
    // then, and the row, asked again, gets a fresh cell in the same pass.
    table->setContentOffset(QPointF(0, 44 * 30));
    ASSERT_TRUE(kept);
    const int asked = rows.asked;
    table->setContentOffset(QPointF(0, -64));
    EXPECT_TRUE(kept.isNull());
    TableViewCell *fresh = table->cellForRow({0, 0});
    ASSERT_NE(fresh, nullptr) << "the row gets a cell of its own in the same pass";
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(fresh->textLabel()->text(), "0.0");
    EXPECT_GT(rows.asked, asked + 1) << "the row was asked again";
    TestEnvironment::processEvents();
    EXPECT_EQ(table->cellForRow({0, 0}), fresh);
}

// A finger drags from a row when the page reloads that row or deletes it:
// the row's view is let go and gets no more of the press, so the press ends
// there as a cancelled touch; the table is not left dragging and the lift
// selects nothing.
TEST_F(TableViewTest, APressWhoseRowAReloadOrADeleteLetsGoEnds)
{
    const struct
    {
        const char *name;
        std::function<void(Rows &, TableView *)> change;
    } cases[] = {
        {"reloadRows", [](Rows &, TableView *table) { table->reloadRows({{0, 5}}); }},
        {"deleteRows",
         [](Rows &rows, TableView *table) {
             rows.counts = {29};
             table->deleteRows({{0, 5}});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rows.counts = {30};
        rows.reuseIdentifier.clear();
        showTable();
        const QPoint start = table->cellForRow({0, 5})->geometry().center();
        QTest::mousePress(table, Qt::LeftButton, {}, start);
        QTest::mouseMove(table, start + QPoint(0, 30));
        QTest::mouseMove(table, start + QPoint(0, 60));
        ASSERT_TRUE(table->isDragging());
        c.change(rows, table);
        EXPECT_FALSE(table->isDragging()) << "the press ended with its row";
        QTest::mouseRelease(table, Qt::LeftButton, {}, start + QPoint(0, 60));
        EXPECT_TRUE(rows.selected.isEmpty());
        EXPECT_TRUE(TestEnvironment::waitUntil([this] { return !table->isDecelerating(); }));
        EXPECT_FALSE(table->isDragging());
    }
}

TEST_F(TableViewTest, AReloadHandsTheShownCellsOutAgain)
{
    rows.counts = {5};
    showTable();
    const int made = int(rows.made.size());
    rows.counts = {3};
    table->reloadData();
    EXPECT_EQ(int(rows.made.size()), made);
    EXPECT_EQ(shownTexts(), (QStringList{"0.0", "0.1", "0.2"}));
    EXPECT_EQ(table->visibleCells().size(), 3);
}

TEST_F(TableViewTest, InsertedAndDeletedRowsLeaveTheOtherRowsWithTheirCellsAndSelection)
{
    for (int i = 0; i < 30; ++i)
        rows.items << QStringLiteral("item %1").arg(i);
    showTable();
    table->selectRow({0, 3});
    TableViewCell *third = table->cellForRow({0, 3});
    const int askedBefore = rows.asked;

    // A feed gains two rows at the top and one further down.
    rows.items.insert(0, QStringLiteral("new a"));
    rows.items.insert(1, QStringLiteral("new b"));
    rows.items.insert(5, QStringLiteral("new c"));
    table->insertRows({{0, 5}, {0, 0}, {0, 1}});
    EXPECT_EQ(shownTexts().mid(0, 8), (QStringList{"new a", "new b", "item 0", "item 1", "item 2", "new c", "item 3", "item 4"}));
    EXPECT_EQ(rows.asked - askedBefore, 3) << "only the new rows are asked for";
    EXPECT_EQ(table->cellForRow({0, 6}), third);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 6}));
    EXPECT_EQ(table->rectForRow({0, 6}).top(), 6 * 44);
    EXPECT_EQ(table->contentHeight(), 33 * 44);

    // A comment list loses the selected row and one before it.
    rows.items.removeAt(6);
    rows.items.removeAt(1);
    table->deleteRows({{0, 1}, {0, 6}});
    EXPECT_EQ(shownTexts().mid(0, 6), (QStringList{"new a", "item 0", "item 1", "item 2", "new c", "item 4"}));
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    EXPECT_EQ(table->visibleCells().size(), table->indexPathsForVisibleRows().size());
    EXPECT_EQ(table->indexPathForRowAt(QPoint(10, 64 + 5 * 44 + 2)), (IndexPath{0, 5}));
    EXPECT_EQ(table->contentHeight(), 31 * 44);
    for (const IndexPath &path : table->indexPathsForVisibleRows())
        EXPECT_EQ(table->cellForRow(path)->geometry().top(), 64 + path.row * 44) << path.row;
}

TEST_F(TableViewTest, RowsScrolledUnderTheTranslucentBarAreNotDrawnThrough)
{
    rows.counts = {40};
    showTable();
    nav->navigationBar()->setBarTintColor(QColor(217, 59, 25));
    const QPoint inBar(Screen::width() - 20, 40);
    const QColor atRest = window->grab().toImage().pixelColor(inBar);

    table->setContentOffset(QPointF(0, 300));
    for (TableViewCell *cell : table->visibleCells())
        cell->setBackgroundColor(Qt::black);
    ASSERT_TRUE(table->indexPathForRowAt(inBar).isValid()) << "a row lies under the bar";
    EXPECT_EQ(window->grab().toImage().pixelColor(inBar), atRest);
    // Below the bar the rows are drawn.
    EXPECT_EQ(window->grab().toImage().pixelColor(Screen::width() - 20, 200), QColor(Qt::black));
}

TEST_F(TableViewTest, ATapSelectsItsRowAndADragSelectsNothing)
{
    rows.counts = {30};
    showTable();
    TableViewCell *cell = table->cellForRow({0, 2});
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(rows.selected, (QList<IndexPath>{{0, 2}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(cell->isSelected());
    table->deselectRow({0, 2}, true);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());

    // A drag that starts on a row scrolls and selects nothing.
    const QPoint start = table->cellForRow({0, 5})->geometry().center();
    QTest::mousePress(table, Qt::LeftButton, {}, start);
    QTest::mouseMove(table, start - QPoint(0, 30));
    QTest::mouseMove(table, start - QPoint(0, 80));
    QTest::mouseRelease(table, Qt::LeftButton, {}, start - QPoint(0, 80));
    EXPECT_EQ(rows.selected.size(), 1);
    EXPECT_GT(table->contentOffset().y(), -64);
}

TEST_F(TableViewTest, AFirstTableUnderTheBarsIsInsetByThemUnlessThePageOptsOut)
{
    auto *tabs = new TabBarController;
    auto *content = new ViewController;
    auto *stack = new NavigationController(content);
    tabs->setViewControllers({stack});
    window->setRootViewController(tabs);
    auto *first = new TableView(content->rect(), TableView::Plain, content);
    auto *second = new TableView(content->rect(), TableView::Plain, content);
    first->setDataSource(&rows);
    first->show();
    EXPECT_EQ(first->adjustedContentInset(), QMargins(0, 64, 0, 49));
    EXPECT_EQ(first->contentOffset().y(), -64);
    EXPECT_EQ(second->adjustedContentInset(), QMargins(0, 0, 0, 49))
        << "only the page's first view starts below the bar; every table ends above the tab bar";

    content->setAutomaticallyAdjustsScrollViewInsets(false);
    EXPECT_EQ(first->adjustedContentInset(), QMargins());
    content->setAutomaticallyAdjustsScrollViewInsets(true);
    content->setEdgesForExtendedLayout(ViewController::EdgeNone);
    EXPECT_EQ(first->adjustedContentInset(), QMargins()) << "a page below the bars is not covered";
}

TEST_F(TableViewTest, PlainSectionTitlesStayAtTheTopUntilTheNextSectionPushesThem)
{
    rows.counts = {20, 20};
    rows.titles = {QStringLiteral("Today"), QStringLiteral("Yesterday")};
    showTable();
    table->setContentOffset(QPointF(0, 300));
    QWidget *today = table->headerViewForSection(0);
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->y(), 64) << "held under the bar";
    EXPECT_EQ(qobject_cast<QLabel *>(today)->text(), QStringLiteral("Today"));

    // The second title is 10 points below the bar: it pushes the first one
    // up until the two touch.
    const qreal secondTop = table->rectForHeader(1).top();
    table->setContentOffset(QPointF(0, secondTop - 64 - 10));
    QWidget *yesterday = table->headerViewForSection(1);
    ASSERT_NE(yesterday, nullptr);
    EXPECT_EQ(yesterday->y(), 74);
    EXPECT_EQ(table->headerViewForSection(0)->geometry().bottom() + 1, 74);
}

TEST_F(TableViewTest, DraggingPastTheTopStretchesHalfAsFarAndBouncesBack)
{
    ViewController::setAnimationsEnabled(true);
    rows.counts = {30};
    showTable();
    const QPoint start(100, 300);
    QTest::mousePress(table, Qt::LeftButton, {}, start);
    QTest::mouseMove(table, start + QPoint(0, 10));
    QTest::mouseMove(table, start + QPoint(0, 110));
    // The content follows half of the 110-point pull past the top.
    EXPECT_EQ(table->contentOffset().y(), -64 - 55);
    QTest::mouseRelease(table, Qt::LeftButton, {}, start + QPoint(0, 110));
    time.advance(300);
    EXPECT_EQ(table->contentOffset().y(), -64);
}

TEST_F(TableViewTest, AFingerHeldStillBeforeItLiftsLeavesTheListWhereItIs)
{
    ViewController::setAnimationsEnabled(true);
    rows.counts = {60};
    showTable();
    const struct
    {
        int heldMs;
        bool flings;
    } cases[] = {{1, true}, {int(DragTracker::kStillFingerMs) + 1, false}, {500, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heldMs);
        table->setContentOffset(QPointF(0, 500));
        // A quick 100-point drag up, then the finger rests (the events' own
        // times say how long) before it lifts.
        const QPoint start(100, 400);
        QTest::mousePress(table, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(table, start - QPoint(0, 25 * step), 5);
        const qreal lifted = table->contentOffset().y();
        EXPECT_EQ(lifted, 600);
        QTest::mouseRelease(table, Qt::LeftButton, {}, start - QPoint(0, 100), c.heldMs);
        time.advance(1000);
        EXPECT_EQ(table->contentOffset().y() > lifted, c.flings);
        EXPECT_FALSE(table->isDecelerating());
    }
}
