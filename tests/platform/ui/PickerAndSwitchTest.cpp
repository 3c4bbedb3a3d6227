/*
 * These tests check a two-column picker fed by a 24-hour clock source, and a switch of fixed size.
 * Clock24 acts as both data source and delegate. It serves 24 rows and then 60, each titled by its
 * number, and it records every delegate selection, so a test can tell selections made in code from
 * selections made by the user. Wheel turns move the selection at once, while the delegate hears of
 * a user change only after the fixture's clock passes the settle time. The switch test checks that
 * the switch keeps its own size whatever geometry it is given and signals only user flips.
 */
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "tests/support/PieceFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

class Clock24 : public PickerView::DataSource, public PickerView::Delegate
{
public:
    QList<QPair<int, int>> selected;
    int numberOfComponents(PickerView *) override { return 2; }
    // Component 0 holds the hours, 0 to 23, and component 1 holds the minutes, 0 to 59.
    int numberOfRows(PickerView *, int component) override { return component == 0 ? 24 : 60; }
    QString titleForRow(PickerView *, int row, int) override { return QString::number(row); }
    // Each call is recorded as a (row, component) pair, in order.
    void didSelectRow(PickerView *, int row, int component) override { selected << qMakePair(row, component); }
};

class PickerAndSwitchTest : public PieceFixture
{
protected:
    PickerAndSwitchTest()
    {
        // The picker is 375 wide, so each column is 187.5 wide, as the first test checks.
        picker = new PickerView(QRect(0, 64, 375, 300), page);
        picker->setDataSource(&source);
        picker->setDelegate(&source);
        picker->show();
    }

    // x = 90 lies in the hours column, left of 187.5, and dy is measured from the picker's
    // vertical middle.
    QPoint inHours(int dy) const { return QPoint(90, picker->height() / 2 + dy); }

    Clock24 source;
    PickerView *picker;
};

} // namespace

TEST_F(PickerAndSwitchTest, PickerCountsAndAQuietSelection)
{
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 60);
    picker->selectRow(7, 0);
    // Row 99 is past the last minute row, so the selection is held at 59.
    picker->selectRow(99, 1);
    EXPECT_EQ(picker->selectedRowInComponent(0), 7);
    EXPECT_EQ(picker->selectedRowInComponent(1), 59) << "held to the last row";
    EXPECT_TRUE(source.selected.isEmpty()) << "the delegate hears only the user";
    // The second column starts at half of 375 and takes the picker's full 300 height.
    EXPECT_EQ(picker->rectForComponent(1), QRectF(187.5, 0, 187.5, 300));
}

TEST_F(PickerAndSwitchTest, ADragSettlesOnTheNearestRowAndTellsTheDelegateWhenItStops)
{
    QTest::mousePress(picker, Qt::LeftButton, {}, inHours(0));
    QTest::mouseMove(picker, inHours(-10));
    // The drag moves up three row heights plus 10, and the nearest row is 3.
    QTest::mouseMove(picker, inHours(-3 * PickerView::kRowHeight - 10));
    QTest::mouseRelease(picker, Qt::LeftButton, {}, inHours(-3 * PickerView::kRowHeight - 10));
    // Nothing is heard on release; the delegate is told only after kSettleMs.
    EXPECT_TRUE(source.selected.isEmpty());
    time.advance(PickerView::kSettleMs);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(source.selected, (QList<QPair<int, int>>{{3, 0}}));

    // A tap on the row under the band turns it up; a drag past the end holds at the last row.
    QTest::mouseClick(picker, Qt::LeftButton, {}, inHours(PickerView::kRowHeight));
    time.advance(PickerView::kSettleMs);
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);
    // This drag goes far past the end of the hours column. The minutes column is never touched, so
    // it stays at 0.
    QTest::mousePress(picker, Qt::LeftButton, {}, inHours(100));
    QTest::mouseMove(picker, inHours(90));
    QTest::mouseMove(picker, inHours(-2000));
    QTest::mouseRelease(picker, Qt::LeftButton, {}, inHours(-2000));
    time.advance(PickerView::kSettleMs);
    EXPECT_EQ(picker->selectedRowInComponent(0), 23);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
}

// The wheel turns a column a row a notch (a fine wheel a row per whole notch
// of its steps) and the selection follows it, as after a drag.
TEST_F(PickerAndSwitchTest, TheWheelTurnsAColumnAndItsSelectionFollows)
{
    // The column starts at row 9, and two notches of -120 each move one row, giving 11.
    picker->selectRow(9, 0);
    auto wheel = [&](QPoint at, int delta) {
        QWheelEvent event(at, picker->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(picker, &event);
    };
    wheel(inHours(0), -120);
    wheel(inHours(0), -120);
    EXPECT_EQ(picker->selectedRowInComponent(0), 11);
    time.advance(PickerView::kSettleMs);
    EXPECT_EQ(picker->selectedRowInComponent(0), 11);
    // The selection moved on each notch, but the delegate is told once, after settling.
    EXPECT_EQ(source.selected, (QList<QPair<int, int>>{{11, 0}})) << "told once, where the turning stopped";
    const QPoint minutes(280, picker->height() / 2);
    // Twenty-four events of -15 add up to 3 × 120, which is three whole notches and so three rows.
    for (int i = 0; i < 3 * 8; ++i)
        wheel(minutes, -15);
    time.advance(PickerView::kSettleMs);
    EXPECT_EQ(picker->selectedRowInComponent(1), 3);
    // One notch of +120 turns the column back a row, from 3 to 2.
    wheel(minutes, 120);
    time.advance(PickerView::kSettleMs);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
}

TEST_F(PickerAndSwitchTest, SwitchKeepsItsSizeFlipsOnATapAndChangesQuietlyFromCode)
{
    Switch toggle(QRect(305, 78, 60, 40), page);
    // It is asked for 60×40 and keeps its position but takes 51×31.
    EXPECT_EQ(toggle.geometry(), QRect(305, 78, 51, 31));
    QSignalSpy changes(&toggle, &Switch::valueChanged);
    toggle.show();

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isOn());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().toBool(), true);

    // Setting the value from code emits no valueChanged, so the count stays 1.
    toggle.setOn(false);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(changes.size(), 1);
    toggle.setGeometry(0, 0, 60, 40);
    // Even a later setGeometry still leaves it at kSize.
    EXPECT_EQ(toggle.size(), Switch::kSize);
}
