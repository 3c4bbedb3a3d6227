#pragma once

#include <QString>

// The style of the two registration pages: which flow they serve. Only the
// exact text "forgetPswd" selects the password reset; any other text, or
// none, registers a new account.
class RegisterPageStyle
{
public:
    static inline const QString Register = QStringLiteral("register");
    static inline const QString ForgetPswd = QStringLiteral("forgetPswd");

    static bool isReset(const QString &style) { return style == ForgetPswd; }
};
