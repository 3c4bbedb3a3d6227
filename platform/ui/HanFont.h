#pragma once

// The app's texts are Simplified Chinese. Where the locale is not Chinese,
// fontconfig's first CJK face draws Han characters in Japanese forms, so the
// app asks for the Simplified Chinese face for the characters its default
// face lacks, whatever the locale.
namespace HanFont {

inline constexpr char kSimplifiedChineseFamily[] = "Noto Sans CJK SC";

// Adds the Simplified Chinese face after the application font's own families;
// fonts made from the default afterwards fall back to it first.
void preferSimplifiedChinese();

} // namespace HanFont
