/*
 * Tests small helpers. Frame reads and writes parts of a widget's geometry. DateEstension
 * classifies dates by calendar day against a fixed Clock. StringEmoji turns code points into text
 * and recognises emoji. ImageExtension makes colour images and looks images up by name.
 * DebugDescription formats dictionaries, arrays and views. Each date test calls Clock::setFixed
 * first, so "now" and its zone come from Clock, and day boundaries are those of that zone.
 */
#include "app/DateEstension.h"
#include "app/DebugDescription.h"
#include "app/Frame.h"
#include "app/ImageExtension.h"
#include "app/StringEmoji.h"
#include "platform/Clock.h"

#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Frame, SettersReplaceOnePartAndKeepTheRest)
{
    QWidget parent;
    auto *view = new QWidget(&parent);
    view->setGeometry(10, 20, 30, 40);

    Frame::setWidth(view, 50);
    EXPECT_EQ(view->geometry(), QRect(10, 20, 50, 40));
    // right is x + width (10 + 50 = 60) and buttom is y + height (20 + 40 = 60). This is one more
    // than QRect::right and QRect::bottom.
    EXPECT_EQ(Frame::right(view), 60);
    EXPECT_EQ(Frame::buttom(view), 60);

    Frame::setHeight(view, 10);
    Frame::setX(view, 1);
    Frame::setY(view, 2);
    EXPECT_EQ(view->geometry(), QRect(1, 2, 50, 10));
    // setSize takes a QSizeF. The whole values 8 and 6 map exactly onto the integer geometry.
    Frame::setSize(view, QSizeF(8, 6));
    EXPECT_EQ(view->geometry(), QRect(1, 2, 8, 6));
    EXPECT_EQ(Frame::size(view), QSizeF(8, 6));
}

TEST(Frame, CentreSettersMoveTheFrameAndKeepTheOtherAxis)
{
    QWidget parent;
    auto *view = new QWidget(&parent);
    view->setGeometry(10, 20, 30, 40);
    // A frame's centre is origin plus half the size, not QRect's rounded-down centre.
    EXPECT_EQ(Frame::centerX(view), 25);
    EXPECT_EQ(Frame::centerY(view), 40);

    Frame::setCenterX(view, 100);
    // Setting centre x to 100 gives x = 100 - 30/2 = 85.
    EXPECT_EQ(view->geometry(), QRect(85, 20, 30, 40));
    EXPECT_EQ(Frame::centerY(view), 40);

    Frame::setCenterY(view, 0);
    // Setting centre y to 0 gives y = 0 - 40/2 = -20; a negative origin is kept as it is.
    EXPECT_EQ(view->geometry(), QRect(85, -20, 30, 40));
    EXPECT_EQ(Frame::centerX(view), 100);
}

namespace {

// Builds a wall-clock time in the named IANA zone.
QDateTime at(const char *zone, int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(zone));
}

// One row of the table: the fixed now, the date under test, and the three answers expected for it.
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
    // The clock is fixed anew for each case, so all three calls in a case see the same now and
    // zone.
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
    // 17:30 UTC on 9 May is 01:30 on 10 May in Shanghai, so the day that starts is 10 May at 00:00
    // in Shanghai.
    EXPECT_EQ(DateEstension::dateWithYMD(at("UTC", 2024, 5, 9, 17, 30)), at("Asia/Shanghai", 2024, 5, 10, 0, 0));
}

TEST(DateEstension, DeltaWithNowGivesHourMinuteSecondPartsSignedForTheFuture)
{
    const QDateTime now = at("Asia/Shanghai", 2024, 5, 10, 12, 0);
    Clock::setFixed(now);
    using D = DateEstension::Delta;
    // 3600 + 120 + 3 seconds in the past splits into 1 hour, 2 minutes and 3 seconds.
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
    // The string form parses hex digits, so "1F604" gives the same text as the code 0x1F604.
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

TEST(ImageExtension, ColourImageIsOnePointOfThatColour)
{
    const QImage image = ImageExtension::imageWithColor(QColor(227, 100, 83)).toImage();
    // The pixmap is 1x1, and its single pixel holds exactly the colour that was passed in.
    EXPECT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(227, 100, 83));
}

TEST(ImageExtension, NamedImagePrefersItsOs7Variant)
{
    // The package has "btn_close_normal" without a variant.
    EXPECT_FALSE(ImageExtension::imageWithName(QStringLiteral("btn_close_normal")).isNull());
    EXPECT_TRUE(ImageExtension::imageWithName(QStringLiteral("no_such_image")).isNull());
    // With both present the variant wins: the test resources hold a red
    // "probe" and a blue "probe_os7".
    const QImage chosen = ImageExtension::imageWithName(QStringLiteral("probe")).toImage();
    ASSERT_FALSE(chosen.isNull());
    EXPECT_EQ(chosen.pixelColor(chosen.width() / 2, chosen.height() / 2), QColor(0, 0, 255));
}

TEST(DebugDescription, DictionaryAndArrayLosetheirLastComma)
{
    // An empty dictionary is just the two braces. Each entry sits on its own tab-indented "key =
    // value" line.
    EXPECT_EQ(DebugDescription::ofDictionary({}), QStringLiteral("{\n}"));
    EXPECT_EQ(DebugDescription::ofDictionary({{QStringLiteral("k"), QStringLiteral("v")}}), QStringLiteral("{\n\tk = v\n}"));
    EXPECT_EQ(DebugDescription::ofArray({1, 2}), QStringLiteral("[\n1,\n2\n]"));

    QWidget view;
    view.setGeometry(0, 0, 10, 20);
    // A view prints as a tag named after its class, with its frame written as {{x, y}, {width,
    // height}}.
    EXPECT_EQ(DebugDescription::ofView(&view), QStringLiteral("<QWidget frame=\"{{0, 0}, {10, 20}}\">\n</QWidget>\n"));
}
