/*
 * Checks Localized::text: a key is looked up in the named table, or in a default table when none
 * is named, and a key missing from that table comes back as itself.
 */
#include "platform/core/Localized.h"

#include <gtest/gtest.h>

TEST(Localized, KeysLookUpTheirTableAndAMissingKeyShowsItself)
{
    EXPECT_EQ(Localized::text("today"), QStringLiteral("今天"));
    EXPECT_EQ(Localized::text(QStringLiteral("success"), QStringLiteral("Main")), QStringLiteral("更新成功"));
    // The key resolves in the default table but is absent from Main, so it falls back to its own
    // text.
    EXPECT_EQ(Localized::text(QStringLiteral("today"), QStringLiteral("Main")), QStringLiteral("today"))
        << "tables are separate";
    EXPECT_EQ(Localized::text("noSuchKey"), QStringLiteral("noSuchKey"));
    EXPECT_EQ(Localized::text(QStringLiteral("noSuchKey"), QStringLiteral("Main")), QStringLiteral("noSuchKey"));
}

