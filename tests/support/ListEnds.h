#pragma once

#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWheelEvent>

#include <cmath>

// Scrolls a page's list to its end as a user does, through what lies under
// the pointer in the window (a row's own views first, the table behind them),
// and says where the list's rows end and where the window shows its last
// line. All places are in the window's coordinates.
class ListEnds
{
public:
    // The bottom of the shown window: above the tab bar while one shows.
    static int shownBottom(QWidget *table)
    {
        QWidget *window = table->window();
        int bottom = window->height();
        for (TabBar *bar : window->findChildren<TabBar *>()) {
            if (bar->isVisible())
                bottom = std::min(bottom, bar->mapTo(window, QPoint(0, 0)).y());
        }
        return bottom;
    }

    // Where the sections end on screen: the last row and its section's
    // footer (the grouped style's gap), without the table's footer view.
    static int rowsBottom(TableView *table)
    {
        const int sections = table->numberOfSections();
        if (sections == 0)
            return table->mapTo(table->window(), QPoint(0, 0)).y();
        const qreal end = table->rectForFooter(sections - 1).bottom() - table->contentOffset().y();
        return table->mapTo(table->window(), QPoint(0, int(std::lround(end)))).y();
    }

    // One turn of the wheel by `angle` (120 a notch, negative toward the
    // end) at the table's middle, offered to the widget under the pointer
    // and then to its parents until one handles and accepts it, as the
    // application passes on the window system's wheel.
    static void wheel(TableView *table, int angle)
    {
        QWidget *window = table->window();
        const QPoint at = table->mapTo(window, QPoint(table->width() / 2, table->height() / 2));
        QWidget *under = window->childAt(at);
        for (QWidget *w = under ? under : table; w; w = w->parentWidget()) {
            const QPointF local = w->mapFrom(window, at);
            QWheelEvent event(local, w->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            const bool handled = QCoreApplication::sendEvent(w, &event);
            if ((handled && event.isAccepted()) || w == table)
                break;
        }
        TestEnvironment::processEvents();
    }

    // Turns the wheel (120 a notch, negative toward the end) until the list
    // stops moving.
    static void wheelAllTheWay(TableView *table, int angle)
    {
        for (int turn = 0; turn < 500; ++turn) {
            const qreal before = table->contentOffset().y();
            wheel(table, angle);
            if (table->contentOffset().y() == before)
                return;
        }
    }

    // Drags the list by `dy` (negative pulls the content up) from its
    // middle, through the window, and releases it there.
    static void drag(TableView *table, int dy)
    {
        FingerDrag::dragBy(table, QPoint(table->width() / 2, table->height() / 2), QPoint(0, dy), 8);
        TestEnvironment::processEvents();
    }

    // Waits until the rows end at `bottom`.
    static bool settlesAt(TableView *table, int bottom)
    {
        return TestEnvironment::waitUntil([&] { return !table->isDragging() && rowsBottom(table) == bottom; });
    }

    // Scrolls the list to its end and back by wheel and by drag: the rows
    // end at the shown bottom (or stay where they are when they all fit
    // above it), a drag released past either end settles back, and wheel
    // and drag stop at one end. Each drag goes 30 points past its end
    // (60 of the finger against the rubber band), short of a pull-to-refresh.
    static void expectRowsEndAtTheShownBottom(TableView *table)
    {
        const int atTop = rowsBottom(table);
        const int end = std::min(atTop, shownBottom(table));
        wheelAllTheWay(table, -120);
        EXPECT_EQ(rowsBottom(table), end) << "the wheel stops where the rows meet the shown bottom";
        drag(table, -60);
        EXPECT_TRUE(settlesAt(table, end)) << "a drag past the end settles back to it, rows end at " << rowsBottom(table);
        wheel(table, 3 * 120);
        drag(table, end - rowsBottom(table) - 60);
        EXPECT_TRUE(settlesAt(table, end)) << "a drag from within the list past its end settles at the end, rows end at "
                                           << rowsBottom(table);
        wheelAllTheWay(table, 120);
        EXPECT_EQ(rowsBottom(table), atTop) << "the wheel goes back to the start";
        drag(table, 60);
        EXPECT_TRUE(settlesAt(table, atTop)) << "a drag past the start settles back to it, rows end at "
                                             << rowsBottom(table);
    }
};
