#pragma once

// The app's texts are Simplified Chinese. Where the locale is not Chinese,
// fontconfig's first CJK face draws Han characters in Japanese forms, so the
// app asks for the Simplified Chinese face, whatever the locale. A font that
// names a face of its own keeps the default's family behind it, so that its
// Han characters fall back to this face too.
namespace HanFont {

inline constexpr char kSimplifiedChineseFamily[] = "Noto Sans CJK SC";

// Makes the Simplified Chinese face the application font's one family when it
// is installed (else it goes before the platform's families); fonts made from
// the default afterwards draw in it, and Qt's own fallbacks draw what it
// lacks.
void preferSimplifiedChinese();

} // namespace HanFont
