/*
 * Checks RelativeTimeText::text against a table of post times and current times in one fixed zone.
 * The cases cover the boundaries between its wordings: under a minute, minutes, hours, yesterday
 * with a clock time, a day in an earlier year, and an earlier day in the same year.
 */
#include "circle/RelativeTimeText.h"

#include <gtest/gtest.h>

namespace {

TEST(RelativeTimeText, WritesTheTimeRelativeToNowInTheZone)
{
    const QTimeZone zone("Asia/Shanghai");
    // Builds wall-clock times in the test zone, so each case reads as local time there and not as
    // UTC.
    auto at = [&](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
    };
    struct Case
    {
        const char *label;
        QDateTime time;
        QDateTime now;
        qint64 extraMs;
        const char *expected;
    };
    const QDateTime noon = at(2026, 6, 15, 12, 0, 0);
    const Case cases[] = {
        {"59 s ago", noon.addSecs(-59), noon, 0, "刚刚"},
        {"60 s ago", noon.addSecs(-60), noon, 0, "1分钟前"},
        {"59 min 59 s ago", noon.addSecs(-3599), noon, 0, "59分钟前"},
        {"90 min ago", noon.addSecs(-5400), noon, 0, "1小时前"},
        {"later today", noon.addSecs(600), noon, 0, "刚刚"},
        {"the fraction of a second is dropped", noon.addSecs(-60), noon, 999, "1分钟前"},
        {"yesterday 23:50 at 00:05", at(2026, 6, 14, 23, 50, 0), at(2026, 6, 15, 0, 5, 0), 0, "昨天 23:50"},
        {"31 December on 1 January", at(2025, 12, 31, 22, 0, 0), at(2026, 1, 1, 9, 0, 0), 0, "2025-12-31"},
        {"the day before yesterday", at(2026, 6, 13, 8, 7, 0), noon, 0, "06-13 08:07"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The post time goes in as epoch milliseconds and now as UTC, so the function has to place
        // both in the zone itself. The post time is cut to whole seconds: 60 s before noon plus
        // 999 ms is 59.001 s ago, yet it still reads as one minute. A time later than now reads as
        // just now.
        EXPECT_EQ(RelativeTimeText::text(c.time.toMSecsSinceEpoch() + c.extraMs, c.now.toUTC(), zone),
                  QString::fromUtf8(c.expected));
    }
}

} // namespace
