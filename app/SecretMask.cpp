#include "app/SecretMask.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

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

// True when no masking rule can match: no word that names a secret, no
// "code", no percent escape that could spell one and no "@" of a user
// password. Most log lines are plain numbers and names; they skip the
// expressions. One pass over ASCII text; anything else takes the full path.
bool plainlyFreeOfSecrets(QStringView text)
{
    const auto startsWord = [&text](qsizetype at, QLatin1StringView word) {
        return text.mid(at).startsWith(word, Qt::CaseInsensitive);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Outside ASCII, case rules are the expressions' to judge.
        if (c == u'%' || c == u'@' || c >= 0x80)
            return false;
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        for (const QLatin1StringView &word : kSecretWords) {
            if (lower == word.front().unicode() && startsWord(i, word))
                return false;
        }
        if (lower == kCodeSuffix.front().unicode() && startsWord(i, kCodeSuffix))
            return false;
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
