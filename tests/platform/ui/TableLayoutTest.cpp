#include "platform/ui/TableLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Rows = QList<IndexPath>;

// A 10-point table header; section 0: a 20-point header, rows of 44, 0 and
// 30, a 5-point footer; section 1: no header, one 50-point row, no footer;
// section 2: a 10-point header and no rows; a 15-point table footer.
TableLayout sample()
{
    return TableLayout(10, {{20, {44, 0, 30}, 5}, {0, {50}, 0}, {10, {}, 0}}, 15);
}

TEST(TableLayout, PlacesRowsAndSectionsOneAfterAnother)
{
    TableLayout layout = sample();
    layout.setWidth(375);
    EXPECT_EQ(layout.numberOfSections(), 3);
    EXPECT_EQ(layout.contentHeight(), 10 + 20 + 74 + 5 + 50 + 10 + 15);
    struct Case
    {
        IndexPath path;
        QRectF rect;
    } rows[] = {
        {{0, 0}, QRectF(0, 30, 375, 44)},  {{0, 1}, QRectF(0, 74, 375, 0)},  {{0, 2}, QRectF(0, 74, 375, 30)},
        {{1, 0}, QRectF(0, 109, 375, 50)}, {{1, 1}, QRectF()},             {{3, 0}, QRectF()},
        {{-1, 0}, QRectF()},
    };
    for (const Case &c : rows)
        EXPECT_EQ(layout.rectForRow(c.path), c.rect) << c.path.section << "." << c.path.row;
    EXPECT_EQ(layout.rectForHeader(0), QRectF(0, 10, 375, 20));
    EXPECT_EQ(layout.rectForFooter(0), QRectF(0, 104, 375, 5));
    EXPECT_EQ(layout.rectForSection(0), QRectF(0, 10, 375, 99));
    EXPECT_EQ(layout.rectForSection(2), QRectF(0, 159, 375, 10));
    EXPECT_EQ(layout.rectForSection(3), QRectF());
}

TEST(TableLayout, VisibleRowsAndHitsForOffsets)
{
    const TableLayout layout = sample();
    struct Case
    {
        qreal top, bottom;
        Rows visible;
    } ranges[] = {
        {0, 30, {}},                                // table header and section header only
        {0, 31, {{0, 0}}},                          // one point of the first row
        {73.5, 75, {{0, 0}, {0, 2}}},               // the zero-height row is never shown
        {74, 109, {{0, 2}}},                        // ends exactly where the footer starts
        {100, 110, {{0, 2}, {1, 0}}},               // across a footer into the next section
        {159, 500, {}},                             // the empty section and the table footer
        {-100, 1000, {{0, 0}, {0, 2}, {1, 0}}},     // everything
    };
    for (const Case &c : ranges)
        EXPECT_EQ(layout.rowsIn(c.top, c.bottom), c.visible) << c.top << ".." << c.bottom;

    struct Hit
    {
        qreal y;
        IndexPath row;
    } hits[] = {
        {-1, {}}, {5, {}}, {29.9, {}}, {30, {0, 0}}, {73.9, {0, 0}}, {74, {0, 2}},
        {103.9, {0, 2}}, {104, {}}, {109, {1, 0}}, {158.9, {1, 0}}, {160, {}}, {1e9, {}},
    };
    for (const Hit &h : hits)
        EXPECT_EQ(layout.rowAt(h.y), h.row) << h.y;
}

TEST(TableLayout, ForeignHeightsCountAsNothing)
{
    const TableLayout layout(std::numeric_limits<qreal>::quiet_NaN(), {{-5, {std::numeric_limits<qreal>::infinity(), 44}, 0}}, -1);
    EXPECT_EQ(layout.rectForRow({0, 1}), QRectF(0, 0, 0, 44));
    EXPECT_EQ(layout.contentHeight(), 44);
}

TEST(TableLayout, InsertingAndDeletingMoveOnlyTheRowsAfter)
{
    TableLayout layout(0, {{0, {40, 40, 40}, 0}, {0, {40}, 0}}, 0);
    layout.insertRow({0, 1}, 100);
    EXPECT_EQ(layout.numberOfRows(0), 4);
    EXPECT_EQ(layout.rectForRow({0, 0}).top(), 0);
    EXPECT_EQ(layout.rectForRow({0, 1}), QRectF(0, 40, 0, 100));
    EXPECT_EQ(layout.rectForRow({0, 2}).top(), 140);
    EXPECT_EQ(layout.rectForRow({1, 0}).top(), 220);
    EXPECT_EQ(layout.rowsIn(130, 150), (Rows{{0, 1}, {0, 2}}));

    layout.insertRow({1, 1}, 10); // appending
    layout.insertRow({1, 3}, 10); // past the end: ignored
    layout.insertRow({2, 0}, 10); // no such section: ignored
    EXPECT_EQ(layout.numberOfRows(1), 2);
    EXPECT_EQ(layout.contentHeight(), 270);

    layout.deleteRow({0, 0});
    layout.deleteRow({0, 9}); // ignored
    EXPECT_EQ(layout.rectForRow({0, 0}), QRectF(0, 0, 0, 100));
    EXPECT_EQ(layout.rowAt(105), (IndexPath{0, 1}));
    EXPECT_EQ(layout.contentHeight(), 230);

    layout.setRowHeight({1, 1}, 30);
    EXPECT_EQ(layout.contentHeight(), 250);
}

} // namespace
