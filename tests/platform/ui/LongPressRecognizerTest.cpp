/*
 * Drives a LongPressRecognizer on a TableView with mouse events sent through the window, checking
 * that a held row fires once without also selecting or highlighting the row, and that a press on a
 * button inside a row stays with the button. ButtonRows serves five rows, each with a button at
 * its right end, and records selections and button signals. hold() presses, advances the fixture's
 * clock and releases, so the length of a hold comes from the fixture's clock.
 */
#include "platform/ui/LongPressRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/PieceFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

constexpr int kHoldMs = 1000;

// Rows that each carry a button at their right end, as the Home rows carry
// their photo button; it notes the selections and the button presses.
class ButtonRows : public TableView::DataSource, public TableView::Delegate
{
public:
    QList<IndexPath> selected;
    int buttonPresses = 0;
    int buttonClicks = 0;

    int numberOfRows(TableView *, int) override { return 5; }
    void didSelectRow(TableView *, const IndexPath &path) override { selected << path; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &) override
    {
        auto *cell = new TableViewCell(TableViewCell::StyleDefault);
        auto *button = new QPushButton(QStringLiteral("+"), cell);
        button->setObjectName(QStringLiteral("rowButton"));
        // The button fills the rightmost 44 pixels of the row, so on the 320-wide table it spans x
        // 276 to 320.
        button->setGeometry(table->width() - 44, 0, 44, 44);
        // Presses and clicks are counted apart, so a test can see that both the touch down and the
        // release reached the button.
        QObject::connect(button, &QPushButton::pressed, [this] { ++buttonPresses; });
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        return cell;
    }
};

class LongPressTest : public PieceFixture
{
protected:
    LongPressTest()
    {
        table = new TableView(QRect(0, 100, 320, 300), TableView::Plain, page->view());
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->show();
        TestEnvironment::processEvents();
        press = new LongPressRecognizer(table, [this](const QPoint &point) { fired << point; });
        // With this minimum, hold(..., kHoldMs) just reaches the duration, while a 100 ms hold
        // falls well short and stays a tap.
        press->setMinimumPressDuration(kHoldMs);
    }

    // Presses at a point of `widget`, holds for `ms` and lifts, through the
    // window as a finger would.
    void hold(QWidget *widget, const QPoint &at, int ms)
    {
        QWindow *handle = window->windowHandle();
        // Goes through global coordinates because the events are sent to the QWindow, not to the
        // widget.
        const QPoint inWindow = handle->mapFromGlobal(widget->mapToGlobal(at));
        QTest::mousePress(handle, Qt::LeftButton, {}, inWindow);
        time.advance(ms);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, inWindow);
        TestEnvironment::processEvents();
    }

    // Sits 80 pixels left of the row's centre, clear of the button: on the 320-wide table the
    // centre x of 160 becomes 80, far from 276.
    QPoint rowCentre(int row) const { return table->rectForRow({0, row}).center().toPoint() + QPoint(-80, 0); }

    ButtonRows rows;
    TableView *table = nullptr;
    LongPressRecognizer *press = nullptr;
    QList<QPoint> fired;
};

} // namespace

TEST_F(LongPressTest, AHeldRowFiresOnceAndItsReleaseNeitherTapsNorLeavesTheRowHighlighted)
{
    hold(table, rowCentre(2), kHoldMs);
    ASSERT_EQ(fired.size(), 1);
    EXPECT_EQ(table->indexPathForRowAt(fired.first()), (IndexPath{0, 2}));
    EXPECT_TRUE(rows.selected.isEmpty()) << "the release that ended the long press is no tap";
    EXPECT_FALSE(table->cellForRow({0, 2})->isHighlighted());

    // The next short press is an ordinary tap again.
    hold(table, rowCentre(3), 100);
    EXPECT_EQ(fired.size(), 1);
    EXPECT_EQ(rows.selected, (QList<IndexPath>{{0, 3}}));
}

TEST_F(LongPressTest, APressOnAButtonInsideIsTheButtonsAlone)
{
    auto *button = table->cellForRow({0, 1})->findChild<QPushButton *>(QStringLiteral("rowButton"));
    ASSERT_NE(button, nullptr);
    // Twice the minimum duration still fires nothing, because the button took the press when the
    // finger touched down.
    hold(button, button->rect().center(), 2 * kHoldMs);
    EXPECT_TRUE(fired.isEmpty()) << "a press that acted at touch down is no long press too";
    EXPECT_EQ(rows.buttonPresses, 1);
    EXPECT_EQ(rows.buttonClicks, 1);
}
