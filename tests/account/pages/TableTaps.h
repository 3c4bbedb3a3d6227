#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// Taps a row of a table as a finger would: scrolled into view, pressed and
// released over the row.
inline void tapRow(TableView *table, int section, int row)
{
    const IndexPath path{section, row};
    table->scrollToRow(path, TableView::ScrollPositionMiddle);
    TestEnvironment::processEvents();
    TableViewCell *cell = table->cellForRow(path);
    ASSERT_NE(cell, nullptr) << "row " << section << "/" << row << " is not shown";
    QTest::mouseClick(table, Qt::LeftButton, {}, cell->mapTo(table, cell->rect().center()));
    TestEnvironment::processEvents();
}

// The text a row shows, empty when the row is not shown.
inline QString rowText(TableView *table, int section, int row)
{
    table->scrollToRow(IndexPath{section, row}, TableView::ScrollPositionMiddle);
    TableViewCell *cell = table->cellForRow(IndexPath{section, row});
    return cell ? cell->textLabel()->text() : QString();
}
