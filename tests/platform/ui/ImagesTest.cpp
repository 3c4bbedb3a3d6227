/*
 * Checks that Images::imageNamed loads a name with or without ".svg", honours a requested size,
 * and returns a null image for an unknown name.
 */
#include "platform/ui/Images.h"

#include <gtest/gtest.h>

TEST(Images, NamedImagesLoadWithOrWithoutTheirExtension)
{
    EXPECT_FALSE(Images::imageNamed("homeHomeD_icon").isNull());
    EXPECT_FALSE(Images::imageNamed("homeHomeD_icon.svg").isNull());
    EXPECT_EQ(Images::imageNamed("homeHomeD_icon", QSize(50, 50)).deviceIndependentSize().toSize(), QSize(50, 50));
    EXPECT_TRUE(Images::imageNamed("noSuchImage").isNull());
}
