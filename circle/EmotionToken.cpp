/*
 * Finds emotion tokens in moment text and relates them to the drawn text, in which each token
 * becomes one space. Both tokensIn and drawnText match the same pattern through
 * ILRegularExpressionManager, so ranges and numbers line up by index.
 */
#include "circle/EmotionToken.h"

#include "circle/ILRegularExpressionManager.h"

namespace {

const QString kSpace = QStringLiteral(" ");

QString pattern()
{
    return QString::fromUtf16(EmotionToken::kPattern);
}

} // namespace

QList<EmotionToken> EmotionToken::tokensIn(const QString &text)
{
    const QList<TextRange> ranges = ILRegularExpressionManager::itemIndexesWithPattern(pattern(), text).value_or(QList<TextRange>());
    const QStringList numbers = ILRegularExpressionManager::itemsForPattern(text, pattern(), 1).value_or(QStringList());
    QList<EmotionToken> tokens;
    tokens.reserve(ranges.size());
    // Ranges and numbers come from two passes of one pattern, so their lengths match; the double
    // bound still keeps either list from being read past its end. A pattern that fails gives empty
    // lists and no tokens.
    for (qsizetype i = 0; i < ranges.size() && i < numbers.size(); ++i)
        tokens.append(EmotionToken{ranges[i], numbers[i]});
    return tokens;
}

QString EmotionToken::drawnText(const QString &text)
{
    const QList<TextRange> ranges = ILRegularExpressionManager::itemIndexesWithPattern(pattern(), text).value_or(QList<TextRange>());
    return ILRegularExpressionManager::replaceCharactersAtIndexes(text, ranges, kSpace);
}

QList<qsizetype> EmotionToken::drawnPositions(const QList<EmotionToken> &tokens)
{
    QList<TextRange> ranges;
    ranges.reserve(tokens.size());
    for (const EmotionToken &token : tokens)
        ranges.append(token.range);
    QList<qsizetype> positions;
    // Example: tokens at {2,8} and {15,9} become spaces at 2 and at 15-7=8, because the first
    // token shrank from 8 units to 1.
    for (const TextRange &range : ILRegularExpressionManager::offsetRangesInArrayBy(ranges, kSpace.size()))
        positions.append(range.location);
    return positions;
}
