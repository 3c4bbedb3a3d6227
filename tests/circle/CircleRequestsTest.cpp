/*
 * Checks CircleRequests' feed windows: refreshWindow with 0 searches older from its second
 * argument, 30 at a time, otherwise newer from its first, up to 1000; moreWindow(0) searches
 * older, 30.
 */
#include "circle/CircleRequests.h"

#include <gtest/gtest.h>

namespace {

TEST(MomentRecords, FeedWindows)
{
    EXPECT_EQ(CircleRequests::refreshWindow(0, 5000), (MomentWindow{5000, MomentSearchDirection::MomentSearchOlder, 30}));
    EXPECT_EQ(CircleRequests::refreshWindow(77, 5000),
              (MomentWindow{77, MomentSearchDirection::MomentSearchNewer, 1000}));
    EXPECT_EQ(CircleRequests::moreWindow(0), (MomentWindow{0, MomentSearchDirection::MomentSearchOlder, 30}));
}

} // namespace
