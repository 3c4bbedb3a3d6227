#pragma once

#include <QString>

// Emoji texts from code points, and a test for texts that start with one.
namespace StringEmoji {

// The text of one code point. It is built as a four-byte UTF-8 sequence;
// when those bytes are not valid UTF-8 (a code point below U+10000 makes an
// over-long form) the text is the single UTF-16 unit of the low 16 bits,
// and U+FFFD where that unit would be half of a surrogate pair.
QString emojiWithIntCode(int code);
// emojiWithIntCode of the text read as a hexadecimal number (0 when it is
// not one).
QString emojiWithStringCode(const QString &hex);
bool isEmoji(const QString &text);

} // namespace StringEmoji
