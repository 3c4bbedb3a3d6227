#pragma once

// The app's texts are Simplified Chinese. Where the locale is not Chinese,
// fontconfig's first CJK face draws Han characters in Japanese forms, so the
// app asks for the Simplified Chinese face first, whatever the locale. A font
// that names a face of its own keeps the default's families behind it, so
// that its Han characters fall back to this face too.
namespace HanFont {

inline constexpr char kSimplifiedChineseFamily[] = "Noto Sans CJK SC";

// Puts the Simplified Chinese face before the application font's own
// families; fonts made from the default afterwards draw in it, and fall back
// to the platform's families for what it lacks.
void preferSimplifiedChinese();

} // namespace HanFont
