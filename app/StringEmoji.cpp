/*
 * Builds the text of one code point by encoding it as four UTF-8 bytes and decoding them. When the
 * decoder rejects those bytes, it falls back to a single UTF-16 unit. It judges a text as emoji
 * from its first one or two units only.
 */
#include "app/StringEmoji.h"

#include <QStringDecoder>

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

QString lowUnit(int code)
{
    // Only the low 16 bits are kept: -1 gives U+FFFF, and 0xD800 gives U+FFFD.
    const char16_t unit = char16_t(code & 0xFFFF);
    if (QChar::isSurrogate(unit))
        return QString(QChar(QChar::ReplacementCharacter));
    return QString(QChar(unit));
}

} // namespace

namespace StringEmoji {

QString emojiWithIntCode(int code)
{
    if (code < 0 || char32_t(code) > kLastCodePoint)
        return lowUnit(code);
    // The lead byte carries bits 18 to 20, so code points above U+3FFFF come
    // out as themselves rather than as another plane's character.
    const char bytes[4] = {
        char(0xF0 | ((code >> 18) & 0x07)),
        char(0x80 | ((code >> 12) & 0x3F)),
        char(0x80 | ((code >> 6) & 0x3F)),
        char(0x80 | (code & 0x3F)),
    };
    // For example, 0x1F600 gives F0 9F 98 80, which decodes to that character, while 0x41 gives F0
    // 80 81 81, an over-long form, so the result is "A" from lowUnit.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes, 4));
    if (decoder.hasError())
        return lowUnit(code);
    return text;
}

QString emojiWithStringCode(const QString &hex)
{
    bool ok = false;
    const uint code = hex.trimmed().toUInt(&ok, 16);
    // A text that is not hex gives 0, which comes out as a one-unit text holding U+0000.
    return emojiWithIntCode(ok ? int(code) : 0);
}

bool isEmoji(const QString &text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.at(0).unicode();
    if (QChar::isHighSurrogate(first)) {
        if (text.size() < 2 || !QChar::isLowSurrogate(text.at(1).unicode()))
            return false;
        const char32_t code = QChar::surrogateToUcs4(first, text.at(1).unicode());
        return code >= 0x1D000 && code <= 0x1F77F;
    }
    // With a second unit that does not complete a surrogate pair, only a keycap counts: "1" plus
    // U+20E3 is true, but "©x" is false even though "©" alone is true.
    if (text.size() > 1)
        return text.at(1).unicode() == 0x20E3; // combining keycap
    const char16_t c = first;
    return (c >= 0x2100 && c <= 0x27FF) || (c >= 0x2B05 && c <= 0x2B07) || (c >= 0x2934 && c <= 0x2935)
        || (c >= 0x3297 && c <= 0x3299) || c == 0x2B1B || c == 0x2B1C || c == 0x2B50 || c == 0x2B55 || c == 0x3030
        || c == 0x303D || c == 0x00A9 || c == 0x00AE;
}

} // namespace StringEmoji
