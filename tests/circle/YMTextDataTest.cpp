/*
 * Tests the moment-text pipeline at fixed widths. Emotion codes in the stored text become one
 * drawn character each, and mobile numbers and web links are found with ranges into the drawn
 * text. MomentTypesetter breaks lines between grapheme clusters, YMTextData folds heights at ten
 * lines and lays pictures out three to a row, and the regular-expression helpers separate bad
 * patterns from empty results and rewrite ranges. Every measurement goes through tenPoints, so
 * widths do not depend on the fonts installed.
 */
#include "circle/EmotionToken.h"
#include "circle/ILRegularExpressionManager.h"
#include "circle/MomentTypesetter.h"
#include "circle/YMTextData.h"

#include <gtest/gtest.h>

namespace {

// Every cluster 10 points wide: a list 140 wide gives a text 100 wide, ten
// clusters to a line, on any machine.
qreal tenPoints(QStringView)
{
    return 10;
}
constexpr qreal kListWidth = 140;

// Measures text as a moment body at the list width, folded or unfolded. It returns the data so
// link ranges and the fold flag can be read, and writes the height only when a pointer is passed.
YMTextData measured(const QString &text, bool unfolded, qreal *height = nullptr)
{
    WFMessageBody body;
    body.posterContent = text;
    YMTextData data;
    data.setMessageBody(body);
    const qreal h = data.calculateShuoshuoHeightWithWidth(kListWidth, unfolded, tenPoints);
    if (height)
        *height = h;
    return data;
}

QString lines(int n)
{
    // Text for n full lines: ten 10-point clusters fill one 100-point line, so lines(10) is 100
    // characters.
    return QString(n * 10, u'x');
}

TEST(YMTextDataEmotions, CodesBecomeOneSpaceAndTheirNumbersAreKept)
{
    struct Case
    {
        QString stored;
        QString drawn;
        QStringList numbers;
        QList<qsizetype> positions;
    };
    // Codes match in any letter case and need an all-digit, non-empty number between the colons.
    // Each code is drawn as one space, and its position is its index in the drawn text: in
    // x[em:7:]y[em:8:]z the codes sit at 1 and 3.
    const QList<Case> cases = {
        {"a[em:12:]b", "a b", {"12"}, {1}},
        {"[EM:3:][Em:40:]x", "  x", {"3", "40"}, {0, 1}},
        {"[em::] [em:ab:] [em:1a:]", "[em::] [em:ab:] [em:1a:]", {}, {}},
        {"x[em:7:]y[em:8:]z", "x y z", {"7", "8"}, {1, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(EmotionToken::drawnText(c.stored), c.drawn);
        const QList<EmotionToken> tokens = EmotionToken::tokensIn(c.stored);
        QStringList numbers;
        for (const EmotionToken &token : tokens)
            numbers << token.number;
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(EmotionToken::drawnPositions(tokens), c.positions);
    }
}

TEST(YMTextDataLinks, MobileNumbersAndWebLinksWithTheirRanges)
{
    struct Case
    {
        QString stored;
        QStringList keys;
        QStringList texts;
    };
    // key() renders a range as {location, length} in the drawn text. The "(86)" prefix is taken
    // into the number's range, 15 long, and none of the numbers in the fifth case is linked.
    const QList<Case> cases = {
        {"13812345678", {"{0, 11}"}, {"13812345678"}},
        {"call 15512345678 now", {"{5, 11}"}, {"15512345678"}},
        {"18512345678", {"{0, 11}"}, {"18512345678"}},
        {"(86)13012345678", {"{0, 15}"}, {"(86)13012345678"}},
        {"15412345678 18312345678 18412345678 12812345678 14812345678", {}, {}},
        {"see HTTP://Example.COM/a?b=1", {"{4, 24}"}, {"HTTP://Example.COM/a?b=1"}},
        {"www.example.com", {"{0, 15}"}, {"www.example.com"}},
        {"wwwxexample.org", {"{0, 15}"}, {"wwwxexample.org"}},
        // Emotion codes count one character each in the drawn text.
        {"[em:1:][em:22:]13912345678", {"{2, 11}"}, {"13912345678"}},
        // Numbers first, then web links, each in text order.
        {"http://a.cn/18012345678 13312345678", {"{12, 11}", "{24, 11}", "{0, 23}"},
         {"18012345678", "13312345678", "http://a.cn/18012345678"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const YMTextData data = measured(c.stored, false);
        QStringList keys, texts;
        // Each range must cut the item's own text out of completionShuoshuo, the drawn text. This
        // holds the ranges against what is shown, not against the stored text with its codes.
        for (const LinkRangeItem &item : data.attributedDataShuoshuo) {
            keys << item.key();
            texts << item.text;
            EXPECT_EQ(data.completionShuoshuo.mid(item.range.location, item.range.length), item.text);
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(YMTextDataHeights, FoldsAtTenLinesOfTwentyFivePoints)
{
    struct Case
    {
        QString text;
        qreal folded;
        qreal unfolded;
        bool lessLimit;
    };
    // Each line is 25 points, and the folded height stops at ten lines, 250. 101 clusters need
    // eleven lines, so the unfolded height is 275 and lessLimit turns false. Six emotions at 19
    // points fit five to a line (95 of 100), so they take two lines, 50. A trailing line break
    // adds no empty line.
    const QList<Case> cases = {
        {"", 0, 0, true},
        {"x", 25, 25, true},
        {lines(10), 250, 250, true},
        {lines(10) + "y", 250, 275, false},
        {lines(12), 250, 300, false},
        // A line break ends a line; an emotion is 19 wide.
        {"ab\ncd\n", 50, 50, true},
        {"[em:1:][em:1:][em:1:][em:1:][em:1:][em:1:]", 50, 50, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        qreal folded = -1, unfolded = -1;
        const YMTextData data = measured(c.text, false, &folded);
        measured(c.text, true, &unfolded);
        EXPECT_EQ(folded, c.folded);
        EXPECT_EQ(unfolded, c.unfolded);
        EXPECT_EQ(data.islessLimit, c.lessLimit);
        EXPECT_EQ(data.shuoshuoHeight, 0) << "the owner stores the height";
    }
}

TEST(YMTextDataHeights, LinesBreakBetweenWholeGraphemeClusters)
{
    // Nine letters, then an e with a combining accent that does not fit
    // beside them as a whole, then a family emoji joined by ZWJs.
    const QString text = QString(9, u'a') + QString::fromUtf16(u"be\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const MomentTypesetter typesetter(text, {}, tenPoints);
    // Nine a's and the b fill line one with ten single clusters, 100 points. The accented e is two
    // UTF-16 units but one 10-point cluster, so line two starts at index 10 and holds it and the
    // joined emoji, one more cluster, 20 points in all.
    const QList<MomentTextLine> lines = typesetter.lines(100);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].length, 10);
    EXPECT_EQ(text.mid(lines[1].start, lines[1].length), text.mid(10));
    EXPECT_EQ(lines[1].width, 20);
    // A cluster wider than the view still takes a line of its own.
    EXPECT_EQ(MomentTypesetter("abc", {}, tenPoints).lineCount(5), 3);
}

TEST(YMTextDataPhotos, ThreePicturesToARowOfNinetyPoints)
{
    // Pictures go in rows of three, 90 points each: 4 pictures need two rows, 180, and none gives
    // 0. showImageArray keeps every URL whatever the count.
    const QList<std::pair<int, qreal>> cases = {{0, 0}, {1, 90}, {3, 90}, {4, 180}, {6, 180}, {7, 270}};
    for (const auto &[count, height] : cases) {
        SCOPED_TRACE(count);
        WFMessageBody body;
        for (int i = 0; i < count; ++i)
            body.posterPostImage << QStringLiteral("http://pics/%1.jpg").arg(i);
        YMTextData data;
        data.setMessageBody(body);
        data.calculateShowImageHeight();
        EXPECT_EQ(data.showImageHeight, height);
        EXPECT_EQ(data.showImageArray.size(), count);
    }
}

TEST(YMTextDataHelpers, RangesAndPatterns)
{
    using M = ILRegularExpressionManager;
    // A pattern that does not compile, or an empty one, gives no value, while a valid pattern with
    // no match gives an empty list, so callers can tell the two apart. itemsForPattern returns the
    // given capture group of each match.
    EXPECT_FALSE(M::itemIndexesWithPattern("(unclosed", "text").has_value());
    EXPECT_EQ(M::itemIndexesWithPattern("z", "text").value(), QList<TextRange>());
    EXPECT_FALSE(M::itemsForPattern("text", "", 1).has_value());
    EXPECT_FALSE(M::itemsForPattern("text", "[", 1).has_value());
    EXPECT_EQ(M::itemsForPattern("a1b22", "(\\d+)", 1).value(), QStringList({"1", "22"}));
    // "." also matches a line break.
    EXPECT_EQ(M::itemIndexesWithPattern("a.b", "a\nb").value(), QList<TextRange>({{0, 3}}));

    const QList<TextRange> ranges = {{1, 3}, {6, 2}, {9, 4}};
    // Each range is replaced by one copy of the string: in 0123456789ABCDE the runs 123, 67 and
    // 9ABC become "_", which gives 0_45_8_DE. offsetRangesInArrayBy then gives each range length 1
    // and moves it left by what the earlier ranges lost: 6 - (3-1) = 4 and 9 - 2 - 1 = 6.
    EXPECT_EQ(M::replaceCharactersAtIndexes("0123456789ABCDE", ranges, "_"), "0_45_8_DE");
    EXPECT_EQ(M::offsetRangesInArrayBy(ranges, 1), QList<TextRange>({{1, 1}, {4, 1}, {6, 1}}));
    // Ranges out of order or past the end are left alone rather than
    // corrupting the text.
    EXPECT_EQ(M::replaceCharactersAtIndexes("abcdef", {{3, 1}, {1, 1}, {5, 9}}, "_"), "abc_ef");
}

} // namespace
