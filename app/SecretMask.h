#pragma once

#include <QString>

// Masks secrets in a text before it is logged. Rather than match patterns
// of values, it reads the text's structure: a JSON member (the whole value,
// escaped quotes and nested objects included), a query or form parameter
// (its whole value, up to the next "&", also when the separators are
// percent-encoded), a header line such as "Authorization: Bearer ..." (the
// rest of the line), and the password in a URL's user information. A
// secret is named by a key holding pass, pwd, secret, token, key or auth,
// or ending in "code" (verification codes), except the service's result
// codes. Key names are compared percent-decoded and without regard to case.
class SecretMask
{
public:
    static inline const QString kMasked = QStringLiteral("***");

    static QString apply(const QString &text);
    static bool isSecretName(const QString &name);
};
