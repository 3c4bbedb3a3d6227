/*
 * Checks how typed values are read out of notifications. The percent comes from the user
 * information under PercentKey and is parsed from decimal text; anything else gives no value. The
 * ROM progress comes from the notification's object and is accepted only when it is a number. Each
 * reader is also checked against the payload its own writer builds.
 */
#include "app/NotificationPayload.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds a PercentPost notification with no object, so only the user information can supply the
// percent.
Notification withUserInfo(const QVariantMap &userInfo)
{
    return Notification{NotificationNames::PercentPost, QVariant(), userInfo};
}

// Builds an UpdateRom notification with empty user information, so only the object can supply the
// progress.
Notification withObject(const QVariant &object)
{
    return Notification{NotificationNames::UpdateRom, object, QVariantMap()};
}

} // namespace

TEST(NotificationPayload, PercentReadsWhatThePosterWroteAndNothingElse)
{
    const struct
    {
        const char *name;
        QVariantMap userInfo;
        std::optional<int> percent;
    } cases[] = {
        {"written by the poster", NotificationPayload::percentUserInfo(66), 66},
        {"decimal text", {{NotificationNames::PercentKey, "100"}}, 100},
        {"not a number", {{NotificationNames::PercentKey, "full"}}, std::nullopt},
        {"no key", {{"progress", "50"}}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotificationPayload::percent(withUserInfo(c.userInfo)), c.percent);
    }
    // The writer stores text, not an int, so the reader has to parse "7" back to 7.
    EXPECT_EQ(NotificationPayload::percentUserInfo(7).value(NotificationNames::PercentKey), QVariant("7"))
        << "the user information keeps its decimal text";
}

TEST(NotificationPayload, RomProgressReadsOnlyANumber)
{
    const struct
    {
        const char *name;
        QVariant object;
        std::optional<float> progress;
    } cases[] = {
        {"written by the poster", NotificationPayload::romProgressObject(0.25f), 0.25f},
        {"a double", QVariant(0.5), 0.5f},
        {"text", QVariant("0.5"), std::nullopt},
        {"no object", QVariant(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotificationPayload::romProgress(withObject(c.object)), c.progress);
    }
}
