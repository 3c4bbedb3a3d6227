#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

// The screen setting is the whole text "WxH": anything before or after the
// two numbers, a final line feed too, leaves the phone's default size.
TEST(Screen, TheSizeSettingIsTheWholeText)
{
    const struct
    {
        const char *setting;
        std::optional<QSize> size;
    } cases[] = {
        {"375x667", QSize(375, 667)},
        {"1080x1920", QSize(1080, 1920)},
        {"", std::nullopt},
        {"375x667\n", std::nullopt},
        {"\n375x667", std::nullopt},
        {"375x667 ", std::nullopt},
        {"375X667", std::nullopt},
        {"37x667", std::nullopt},
        {"10800x1920", std::nullopt},
        {"375x667x1", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(Screen::sizeFromSetting(QString::fromLatin1(c.setting)), c.size);
    }
}

} // namespace
