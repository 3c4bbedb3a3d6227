#include "app/DateEstension.h"
#include "app/StringEmoji.h"
#include "platform/core/Clock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime at(const char *zone, int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(zone));
}

struct DateCase
{
    const char *name;
    const char *zone;
    QDateTime now;
    QDateTime date;
    bool today;
    bool yesterday;
    bool thisYear;
};

} // namespace

TEST(DateEstension, TodayYesterdayAndThisYearFollowCalendarDaysOfTheClocksZone)
{
    const char *shanghai = "Asia/Shanghai";
    const char *berlin = "Europe/Berlin";
    const DateCase cases[] = {
        {"23:59 yesterday seen at 00:01", shanghai, at(shanghai, 2024, 5, 10, 0, 1), at(shanghai, 2024, 5, 9, 23, 59), false,
         true, true},
        {"two calendar days back, under 48 hours", shanghai, at(shanghai, 2024, 5, 10, 0, 1),
         at(shanghai, 2024, 5, 8, 23, 59), false, false, true},
        {"later today", shanghai, at(shanghai, 2024, 5, 10, 8, 0), at(shanghai, 2024, 5, 10, 23, 0), true, false, true},
        {"new year's eve seen on new year's day", shanghai, at(shanghai, 2025, 1, 1, 0, 0),
         at(shanghai, 2024, 12, 31, 23, 59, 59), false, true, false},
        {"same wall time a year ago", shanghai, at(shanghai, 2025, 1, 1, 12, 0), at(shanghai, 2024, 1, 1, 12, 0), false,
         false, false},
        // 00:30 in Shanghai is still the day before in UTC: the day is the clock zone's.
        {"date given in another zone", shanghai, at(shanghai, 2024, 5, 10, 0, 30), at("UTC", 2024, 5, 9, 16, 0), true, false,
         true},
        // The spring change makes 31 March 23 hours long; it is still one day.
        {"over a clock change", berlin, at(berlin, 2024, 4, 1, 0, 10), at(berlin, 2024, 3, 31, 0, 5), false, true, true},
        {"the day before a clock change, 47 hours back", berlin, at(berlin, 2024, 4, 1, 23, 0),
         at(berlin, 2024, 3, 31, 1, 0), false, true, true},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::setFixed(c.now);
        EXPECT_EQ(DateEstension::isToday(c.date), c.today);
        EXPECT_EQ(DateEstension::isYesterday(c.date), c.yesterday);
        EXPECT_EQ(DateEstension::isThisYear(c.date), c.thisYear);
    }
}

TEST(DateEstension, DateWithYMDIsTheStartOfTheLocalDay)
{
    Clock::setFixed(at("Asia/Shanghai", 2024, 5, 10, 12, 0));
    EXPECT_EQ(DateEstension::dateWithYMD(at("UTC", 2024, 5, 9, 17, 30)), at("Asia/Shanghai", 2024, 5, 10, 0, 0));
}

TEST(DateEstension, DeltaWithNowGivesHourMinuteSecondPartsSignedForTheFuture)
{
    const QDateTime now = at("Asia/Shanghai", 2024, 5, 10, 12, 0);
    Clock::setFixed(now);
    using D = DateEstension::Delta;
    EXPECT_EQ(DateEstension::deltaWithNow(now.addSecs(-(3600 + 2 * 60 + 3))), (D{1, 2, 3}));
    EXPECT_EQ(DateEstension::deltaWithNow(now.addSecs(3600 + 2 * 60 + 3)), (D{-1, -2, -3}));
    // Hours are not folded into days; part seconds do not round up.
    EXPECT_EQ(DateEstension::deltaWithNow(now.addSecs(-30 * 3600).addMSecs(-999)), (D{30, 0, 0}));
}

TEST(StringEmoji, CodePointsBecomeTheirCharacterAndInvalidUtf8FallsBackToTheLow16Bits)
{
    const struct
    {
        int code;
        QString text;
    } cases[] = {
        {0x1F604, QString::fromUcs4(U"\U0001F604")},
        {0x10000, QString::fromUcs4(U"\U00010000")},
        // Below U+10000 the four bytes are an over-long form, which is not
        // valid UTF-8: the text is the single unit of the low 16 bits.
        {0x263A, QStringLiteral("\u263A")},
        {0x00A9, QStringLiteral("\u00A9")},
        // Planes above U+3FFFF keep their own character.
        {0xE0061, QString::fromUcs4(U"\U000E0061")},
        // Not characters: half a surrogate pair would make broken text.
        {0xD83D, QStringLiteral("\uFFFD")},
        {0x11263A, QStringLiteral("\u263A")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.code, 16).toStdString());
        EXPECT_EQ(StringEmoji::emojiWithIntCode(c.code), c.text);
    }
    EXPECT_EQ(StringEmoji::emojiWithStringCode(QStringLiteral("1F604")), QString::fromUcs4(U"\U0001F604"));
}

TEST(StringEmoji, IsEmojiLooksAtTheFirstCharacter)
{
    const struct
    {
        QString text;
        bool emoji;
    } cases[] = {
        {QString::fromUcs4(U"\U0001F604 hi"), true},
        {QString::fromUcs4(U"\U0001F900"), false}, // past U+1F77F
        {QString(QChar(0xD83D)), false},            // a lone high surrogate
        {QStringLiteral("1\u20E3"), true},          // keycap
        {QStringLiteral("ab"), false},
        {QStringLiteral("\u2600"), true},
        {QStringLiteral("\u00AE"), true},
        {QStringLiteral("a"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringEmoji::isEmoji(c.text), c.emoji) << c.text.toStdString();
}
