/*
 * Checks the offset maths of ScrollPhysics without any widgets: dragging with a rubber band past
 * the bounds, wheel steps that clamp at the bounds, the decision made on release, and stops on a
 * paged axis. Each case builds a fresh physics object, so no state carries over between cases.
 */
#include "platform/ui/ScrollPhysics.h"

#include <gtest/gtest.h>

namespace {

// A table's axis: -64 (under the bar) to 400, a half-strength band.
ScrollPhysics table(bool bounces = true)
{
    ScrollPhysics physics;
    physics.setBounds(-64, 400);
    physics.setBounces(bounces);
    physics.setRubberBand(0.5);
    return physics;
}

TEST(ScrollPhysics, DragsFollowTheFingerWithinTheBoundsAndHalfAsFarPastThem)
{
    struct Case
    {
        const char *what;
        bool bounces;
        qreal offset, delta, expected;
    } cases[] = {
        {"within", true, 0, -100, 100},
        {"past the top, half as far", true, -64, 100, -114},
        {"further past the top", true, -114, 100, -164},
        {"back from past the top undoes the band", true, -164, -200, -64},
        {"across the bottom bound", true, 380, -60, 420},
        {"without bounces, stopped at the top", false, -64, 100, -64},
        {"without bounces, stopped at the bottom", false, 390, -60, 400},
    };
    // Worked example: from 380, a drag of -60 aims for 440. The 20 points up to 400 follow the
    // finger; the other 40 move at half rate, giving 420.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(table(c.bounces).dragged(c.offset, c.delta), c.expected) << c.what;

    ScrollPhysics wheel = table();
    ScrollPhysics picker;
    picker.setBounds(0, 9);
    picker.setRubberBand(1);
    picker.setOverscrollLimit(0.3);
    // Dragging 5 from offset 1 aims for -4, but the 0.3 overscroll limit stops it at -0.3.
    EXPECT_DOUBLE_EQ(picker.dragged(1, 5), -0.3) << "a picker turns only a little past its first row";
    EXPECT_DOUBLE_EQ(picker.dragged(8, -0.2), 8.2);
    EXPECT_DOUBLE_EQ(wheel.wheeled(390, -48), 400) << "the wheel stops at the bounds";
}

TEST(ScrollPhysics, AReleaseBouncesBackGoesOnOrStays)
{
    using Kind = ScrollPhysics::Release::Kind;
    struct Case
    {
        qreal offset, velocity;
        Kind kind;
        qreal target;
    } cases[] = {
        {-100, 0, Kind::BounceBack, -64},   {450, 5, Kind::BounceBack, 400}, {100, 0.1, Kind::Stay, 100},
        {100, 0.5, Kind::Momentum, 275},    {100, -1, Kind::Momentum, -64},  {390, 1, Kind::Momentum, 400},
    };
    for (const Case &c : cases) {
        // The cases show how release resolves. Past a bound it bounces back. A speed of 0.1 stays
        // put, while 0.5 keeps moving to offset plus velocity times 350: 100+175=275. Momentum
        // targets are clamped to the bounds, so -250 becomes -64.
        const ScrollPhysics::Release release = table().released(c.offset, c.velocity, 0.2, 350);
        EXPECT_EQ(release.kind, c.kind) << c.offset << " at " << c.velocity;
        EXPECT_DOUBLE_EQ(release.target, c.target) << c.offset << " at " << c.velocity;
    }
}

TEST(ScrollPhysics, PagedAxesSettleOnTheNearestStopOrTheNextOneForAFlick)
{
    ScrollPhysics pages;
    pages.setBounds(0, 4 * 375);
    struct Case
    {
        qreal offset, velocity, expected;
    } cases[] = {
        {180, 0, 0},      {190, 0, 375},    {100, 0.6, 375},  {700, -0.6, 375},
        {700, 0.4, 750},  {-50, -2, 0},     {1600, 2, 1500},
    };
    // 180/375 is under half a page, so it settles on 0; 190 goes on to 375. A speed of 0.6, above
    // 0.5, moves one page in its direction, while 0.4 settles on the nearest stop, 750.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(pages.stopFor(c.offset, 375, c.velocity, 0.5), c.expected) << c.offset << " at " << c.velocity;
    EXPECT_DOUBLE_EQ(pages.stopFor(190, 0), 190) << "no stops: where it is, within the bounds";
}

} // namespace
