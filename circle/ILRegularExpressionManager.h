#pragma once

#include "circle/LinkRangeItem.h"
#include "circle/TextRange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The small regular-expression toolkit of moment text: matches as ranges,
// the mobile-number and web links, and the string and range helpers built on
// them. Patterns are matched case-insensitively, "." also matches line
// separators, and every position counts UTF-16 code units.
class ILRegularExpressionManager
{
public:
    static constexpr char16_t kMobileNumberPattern[] = u"(\\(86\\))?(13[0-9]|15[0-35-9]|18[0125-9])\\d{8}";
    static constexpr char16_t kWebLinkPattern[] =
        u"((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)|"
        u"(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)";

    // The ranges of all matches in text order; nothing when the pattern does
    // not compile.
    static std::optional<QList<TextRange>> itemIndexesWithPattern(const QString &pattern, const QString &text);
    static QList<LinkRangeItem> matchMobileLink(const QString &text);
    static QList<LinkRangeItem> matchWebLink(const QString &text);

    // `text` with every range replaced by `replacement`. The ranges come in
    // ascending order without overlaps; one that does not (or lies outside
    // the text) is left alone.
    static QString replaceCharactersAtIndexes(const QString &text, const QList<TextRange> &ranges,
                                              const QString &replacement);
    // The text of capture group `group` of every match, in text order;
    // nothing when the pattern is empty or does not compile.
    static std::optional<QStringList> itemsForPattern(const QString &text, const QString &pattern, int group);
    // Where the replacements of length `length` stand once each matched range
    // has been replaced by one.
    static QList<TextRange> offsetRangesInArrayBy(const QList<TextRange> &ranges, qsizetype length);

private:
    static QList<LinkRangeItem> linkItems(const QString &pattern, const QString &text);
};
