/*
 * Checks two lookups. Localized::text finds a key in the default table or in a named one; the
 * tables stay separate, and a missing key returns itself. Images::imageNamed finds an image with
 * or without its extension and scales it to a requested size.
 */
#include "platform/Images.h"
#include "platform/Localized.h"

#include <gtest/gtest.h>

TEST(Localized, KeysLookUpTheirTableAndAMissingKeyShowsItself)
{
    EXPECT_EQ(Localized::text("today"), QStringLiteral("今天"));
    EXPECT_EQ(Localized::text(QStringLiteral("success"), QStringLiteral("Main")), QStringLiteral("更新成功"));
    EXPECT_EQ(Localized::text(QStringLiteral("today"), QStringLiteral("Main")), QStringLiteral("today"))
        << "tables are separate";
    EXPECT_EQ(Localized::text("noSuchKey"), QStringLiteral("noSuchKey"));
    EXPECT_EQ(Localized::text(QStringLiteral("noSuchKey"), QStringLiteral("Main")), QStringLiteral("noSuchKey"));
}

TEST(Images, NamedImagesLoadWithOrWithoutTheirExtension)
{
    EXPECT_FALSE(Images::imageNamed("homeHomeD_icon").isNull());
    EXPECT_FALSE(Images::imageNamed("homeHomeD_icon.svg").isNull());
    // The requested size applies to the device-independent size, whatever the pixel ratio.
    EXPECT_EQ(Images::imageNamed("homeHomeD_icon", QSize(50, 50)).deviceIndependentSize().toSize(), QSize(50, 50));
    EXPECT_TRUE(Images::imageNamed("noSuchImage").isNull());
}
