#include "app/SecretMask.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>

namespace {

// Replaces, left to right, the value after each match of `key` whose first
// group names a secret; `valueEnd` gives where that value ends.
QString maskAfter(const QString &text, const QRegularExpression &key,
                  const std::function<qsizetype(const QString &, const QRegularExpressionMatch &)> &valueEnd)
{
    QString out;
    qsizetype copied = 0;
    auto matches = key.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() < copied || !SecretMask::isSecretName(match.captured(1)))
            continue;
        const qsizetype start = match.capturedEnd();
        const qsizetype end = valueEnd(text, match);
        if (end == start)
            continue;
        out += text.mid(copied, start - copied);
        out += SecretMask::kMasked;
        copied = end;
    }
    return copied == 0 ? text : out + text.mid(copied);
}

// The end of the JSON value that starts at `from`: a string with its escapes,
// an object or array with what it nests, or a bare number or literal.
qsizetype jsonValueEnd(const QString &text, const QRegularExpressionMatch &key)
{
    qsizetype i = key.capturedEnd();
    int depth = 0;
    bool inString = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"') {
                inString = false;
                if (depth == 0)
                    return i + 1;
            }
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u'}' || c == u']') {
            if (depth == 0)
                return i;
            if (--depth == 0)
                return i + 1;
        } else if (depth == 0 && (c == u',' || c == u'\n')) {
            return i;
        }
    }
    return std::min(i, text.size());
}

// A parameter's value runs to the next separator, spaces included
// ("password=two words"). After a plain "=" an encoded "&" (%26) is part of
// the value; after an encoded "=" (a query inside a value) it separates.
qsizetype parameterValueEnd(const QString &text, const QRegularExpressionMatch &key)
{
    static const QRegularExpression plain(QStringLiteral(R"(&|"|\r|\n)"));
    static const QRegularExpression encoded(QStringLiteral(R"(&|%26|"|\r|\n)"));
    const qsizetype end = text.indexOf(key.captured(2) == QLatin1String("=") ? plain : encoded, key.capturedEnd());
    return end < 0 ? text.size() : end;
}

qsizetype lineEnd(const QString &text, const QRegularExpressionMatch &key)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r|\n"));
    const qsizetype end = text.indexOf(lineBreak, key.capturedEnd());
    return end < 0 ? text.size() : end;
}

} // namespace

namespace {

// A name that holds one of these (in lower case) names a secret; so does one
// that ends in "code", unless it is a result code.
const QLatin1StringView kSecretWords[] = {QLatin1StringView("pass"),  QLatin1StringView("pwd"),
                                          QLatin1StringView("secret"), QLatin1StringView("token"),
                                          QLatin1StringView("key"),   QLatin1StringView("auth")};
const QLatin1StringView kCodeSuffix("code");

} // namespace

bool SecretMask::isSecretName(const QString &name)
{
    static const QStringList resultCodes{QStringLiteral("retcode"), QStringLiteral("errcode"),
                                         QStringLiteral("statuscode"), QStringLiteral("resultcode")};
    const QString key = QUrl::fromPercentEncoding(name.toUtf8()).toLower();
    for (const QLatin1StringView &word : kSecretWords) {
        if (key.contains(word))
            return true;
    }
    return key.endsWith(kCodeSuffix) && !resultCodes.contains(key);
}

namespace {

// True when `rest` begins with `word` (lower-case ASCII letters), ASCII
// capitals folded.
bool startsWithFolded(QStringView rest, QLatin1StringView word)
{
    if (rest.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if ((rest[i].unicode() | 0x20) != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

// Per ASCII character: bit k for each secret word k that it begins (either
// case), the next bit for "code", the top bit for "%" and "@".
constexpr qsizetype kWords = std::size(kSecretWords);
constexpr quint8 kCodeBit = 1u << kWords;
constexpr quint8 kEscape = 0x80;
static_assert(kWords + 1 < 8);

const std::array<quint8, 128> &wordStarts()
{
    static const std::array<quint8, 128> table = [] {
        std::array<quint8, 128> starts{};
        const auto mark = [&starts](QLatin1StringView word, quint8 bit) {
            const char lower = word.front().toLatin1();
            starts[uchar(lower)] |= bit;
            starts[uchar(lower - 'a' + 'A')] |= bit;
        };
        for (qsizetype k = 0; k < kWords; ++k)
            mark(kSecretWords[k], quint8(1u << k));
        mark(kCodeSuffix, kCodeBit);
        starts[uchar('%')] = kEscape;
        starts[uchar('@')] = kEscape;
        return starts;
    }();
    return table;
}

// True when no masking rule can match: no word that names a secret, no
// "code", no percent escape that could spell one and no "@" of a user
// password. Most log lines are plain numbers and names; they skip the
// expressions. One pass over ASCII text, in which only a letter that begins
// one of those words is looked at further (a sync logs a line per record
// through here); anything else takes the full path.
bool plainlyFreeOfSecrets(QStringView text)
{
    const std::array<quint8, 128> &begins = wordStarts();
    const char16_t *const chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        // Outside ASCII, case rules are the expressions' to judge.
        if (c >= 0x80)
            return false;
        const quint8 words = begins[c];
        if (words == 0)
            continue;
        if (words == kEscape)
            return false;
        const QStringView rest = text.sliced(i);
        for (unsigned left = words; left != 0; left &= left - 1) {
            const int k = std::countr_zero(left);
            if (startsWithFolded(rest, k < kWords ? kSecretWords[k] : kCodeSuffix))
                return false;
        }
    }
    return true;
}

} // namespace

QString SecretMask::apply(const QString &text)
{
    if (plainlyFreeOfSecrets(text))
        return text;
    // A JSON member: "name" then ":".
    static const QRegularExpression jsonKey(QStringLiteral(R"re("((?:[^"\\]|\\.)*)"\s*:\s*)re"));
    // A query or form parameter: name then "=", each maybe percent-encoded;
    // an encoded "&", "=" or "?" ends the name before it.
    static const QRegularExpression parameterKey(QStringLiteral(
        R"((?:(?<![A-Za-z0-9_.%-])|(?<=%26)|(?<=%3[Dd])|(?<=%3[Ff]))((?:[A-Za-z0-9_.-]|%(?!26|3[Dd]|3[Ff])[0-9A-Fa-f]{2})+)(=|%3[Dd]))"));
    // A header line: name, ":" and a space.
    static const QRegularExpression headerKey(QStringLiteral(R"((?<![A-Za-z0-9_"-])([A-Za-z][A-Za-z0-9_-]*):[ \t]+)"));
    // A password in a URL's user information: "//user:password@host".
    static const QRegularExpression userInfo(QStringLiteral(R"((//[^/\s:@]+:)[^/\s@]+@)"));

    QString out = maskAfter(text, jsonKey, jsonValueEnd);
    out = maskAfter(out, parameterKey, parameterValueEnd);
    out = maskAfter(out, headerKey, lineEnd);
    if (out.contains(QLatin1Char('@')))
        out.replace(userInfo, QStringLiteral("\\1") + kMasked + QLatin1Char('@'));
    return out;
}
