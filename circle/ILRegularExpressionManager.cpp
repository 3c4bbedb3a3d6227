/*
 * Matches moment text against regular expressions and turns the matches into UTF-16 ranges, link
 * items or captured strings, with helpers that replace ranges and shift them to where they stand
 * after replacement. Every pattern goes through compiled, a per-thread cache, so repeated calls
 * with one pattern compile it once per thread. itemIndexesWithPattern underlies the link matchers;
 * itemsForPattern walks the same matches for a capture group, so the two lists agree in order.
 */
#include "circle/ILRegularExpressionManager.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Compiled once per pattern and thread: moment lists measure many texts, and
// the measuring may run off the main thread.
const QRegularExpression &compiled(const QString &pattern)
{
    // thread_local gives each thread its own cache, so no lock is taken; an invalid pattern is
    // cached too and reported invalid on each call.
    thread_local QHash<QString, QRegularExpression> cache;
    auto found = cache.find(pattern);
    if (found == cache.end()) {
        // Unicode properties make \d any decimal digit, as ICU reads it.
        QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption
                                                   | QRegularExpression::UseUnicodePropertiesOption);
        // Compiles now rather than at the first match.
        expression.optimize();
        found = cache.insert(pattern, expression);
    }
    return *found;
}

} // namespace

std::optional<QList<TextRange>> ILRegularExpressionManager::itemIndexesWithPattern(const QString &pattern,
                                                                                  const QString &text)
{
    const QRegularExpression &expression = compiled(pattern);
    // An invalid pattern gives nullopt, while a valid one that never matches gives an empty list.
    if (!expression.isValid())
        return std::nullopt;
    QList<TextRange> ranges;
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Start and length of the whole match, in UTF-16 code units.
        ranges.append(TextRange{match.capturedStart(), match.capturedLength()});
    }
    return ranges;
}

QList<LinkRangeItem> ILRegularExpressionManager::linkItems(const QString &pattern, const QString &text)
{
    QList<LinkRangeItem> items;
    // A pattern that fails counts as no links.
    for (const TextRange &range : itemIndexesWithPattern(pattern, text).value_or(QList<TextRange>()))
        items.append(LinkRangeItem{range, text.mid(range.location, range.length)});
    return items;
}

QList<LinkRangeItem> ILRegularExpressionManager::matchMobileLink(const QString &text)
{
    return linkItems(QString::fromUtf16(kMobileNumberPattern), text);
}

QList<LinkRangeItem> ILRegularExpressionManager::matchWebLink(const QString &text)
{
    return linkItems(QString::fromUtf16(kWebLinkPattern), text);
}

QString ILRegularExpressionManager::replaceCharactersAtIndexes(const QString &text, const QList<TextRange> &ranges,
                                                               const QString &replacement)
{
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (const TextRange &range : ranges) {
        // Example: "ab[x]cd" with range {2,3} and replacement " " gives "ab cd". A range starting
        // before the last copied end (overlapping or out of order), with negative length, or
        // running past the text is skipped.
        if (range.location < copied || range.length < 0 || range.end() > text.size())
            continue;
        result.append(QStringView(text).mid(copied, range.location - copied));
        result.append(replacement);
        copied = range.end();
    }
    // Copies the tail after the last replaced range; with no ranges the result equals the text.
    result.append(QStringView(text).mid(copied));
    return result;
}

std::optional<QStringList> ILRegularExpressionManager::itemsForPattern(const QString &text, const QString &pattern,
                                                                       int group)
{
    // An empty pattern is rejected before compiling, since it would match at every position.
    if (pattern.isEmpty())
        return std::nullopt;
    const QRegularExpression &expression = compiled(pattern);
    if (!expression.isValid())
        return std::nullopt;
    QStringList items;
    auto matches = expression.globalMatch(text);
    // A group that took no part in a match yields an empty string, keeping one entry per match.
    while (matches.hasNext())
        items.append(matches.next().captured(group));
    return items;
}

QList<TextRange> ILRegularExpressionManager::offsetRangesInArrayBy(const QList<TextRange> &ranges, qsizetype length)
{
    QList<TextRange> moved;
    moved.reserve(ranges.size());
    qsizetype removed = 0;
    for (const TextRange &range : ranges) {
        // removed counts the units the earlier replacements took out. Example: {3,5} and {10,4}
        // with length 1 give {3,1} and {10-4,1} = {6,1}.
        moved.append(TextRange{range.location - removed, length});
        removed += range.length - length;
    }
    return moved;
}
