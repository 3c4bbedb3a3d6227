#include "platform/ui/DragTracker.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

struct Move
{
    QPointF to;
    qint64 ms;
    qreal step; // what the move drags by
};

TEST(DragTracker, DragsOncePastTheThresholdWithTheWholeWayFromThePress)
{
    struct Case
    {
        const char *what;
        Qt::Orientation axis;
        bool axisMustLead;
        QList<Move> moves;
        bool dragging;
    } cases[] = {
        {"small moves stay a press", Qt::Vertical, false, {{{0, 4}, 10, 0}, {{0, -6}, 20, 0}}, false},
        {"past the threshold the first step counts from the press",
         Qt::Vertical,
         false,
         {{{0, 4}, 10, 0}, {{0, 9}, 20, 9}, {{0, 15}, 30, 6}},
         true},
        {"upward steps are negative", Qt::Vertical, false, {{{0, -10}, 10, -10}, {{0, -30}, 20, -20}}, true},
        {"across the axis drags nothing", Qt::Vertical, false, {{{50, 0}, 10, 0}}, false},
        {"sideways on a horizontal axis", Qt::Horizontal, false, {{{12, 40}, 10, 12}}, true},
        {"a leading axis must lead", Qt::Horizontal, true, {{{12, 40}, 10, 0}, {{50, 40}, 20, 50}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DragTracker tracker(c.axis, 6);
        tracker.setAxisMustLead(c.axisMustLead);
        tracker.press({0, 0}, 0);
        for (const Move &m : c.moves)
            EXPECT_EQ(tracker.move(m.to, m.ms), m.step);
        EXPECT_EQ(tracker.isDragging(), c.dragging);
        EXPECT_TRUE(tracker.isPressed());
    }
}

TEST(DragTracker, TheReleaseGivesTheSpeedOfTheLastMove)
{
    DragTracker tracker(Qt::Vertical, 6);
    tracker.press({0, 100}, 1000);
    tracker.move({0, 80}, 1010);
    tracker.move({0, 20}, 1020); // 60 points up in 10 ms
    EXPECT_DOUBLE_EQ(tracker.release(1020), -6);
    EXPECT_FALSE(tracker.isPressed());
    EXPECT_FALSE(tracker.isDragging());

    // Two moves in one millisecond keep the speed of the last timed one.
    tracker.press({0, 0}, 0);
    tracker.move({0, 20}, 10);
    tracker.move({0, 30}, 10);
    EXPECT_DOUBLE_EQ(tracker.release(10), 2);

    // A press that never dragged flicks nothing; nor does a move without a press.
    tracker.press({0, 0}, 0);
    tracker.move({0, 3}, 1);
    EXPECT_EQ(tracker.release(1), 0);
    EXPECT_EQ(tracker.move({0, 50}, 2), 0);
    EXPECT_FALSE(tracker.isDragging());
}

TEST(DragTracker, AFingerHeldStillBeforeItLetsGoFlicksNothing)
{
    DragTracker tracker(Qt::Horizontal, 10);
    tracker.setFlickHoldMs(100);
    for (const qint64 held : {100, 101}) {
        SCOPED_TRACE(held);
        tracker.press({0, 0}, 0);
        tracker.move({20, 0}, 10);
        tracker.move({60, 0}, 20);
        EXPECT_DOUBLE_EQ(tracker.release(20 + held), held > 100 ? 0 : 4);
    }
    // Without a limit the last speed holds however long the finger rests.
    DragTracker table;
    table.press({0, 0}, 0);
    table.move({0, 30}, 10);
    EXPECT_DOUBLE_EQ(table.release(100000), 3);
}

TEST(DragTracker, AThresholdRaisedDuringThePressAppliesToTheNextMove)
{
    // A view in a row hands its press to the table, which then waits for
    // the platform's longer drag distance.
    DragTracker tracker(Qt::Vertical, 6);
    tracker.press({0, 0}, 0);
    tracker.setThreshold(10);
    EXPECT_EQ(tracker.move({0, 8}, 5), 0);
    EXPECT_EQ(tracker.move({0, 11}, 10), 11);
}

} // namespace
