/*
 * Adapts the card page's sign-in to CardSignIn. It rewrites the "%ld" placeholders in the page's
 * log texts, passes the SEID as a std::string with the shipped account password, and maps
 * CardSignIn's result flags onto an Outcome.
 */
#include "transit/TransitSignIn.h"

#include "transit/CardSignIn.h"

namespace {

// The card page's texts carry "%ld" where the sign-in puts the result.
QString withResultField(QString text)
{
    // Replaces every occurrence, in the copy taken by value, so each text carries "%1" instead.
    return text.replace(QLatin1String("%ld"), QLatin1String("%1"));
}

} // namespace

std::string TransitSignIn::accountPassword()
{
    return CardSignIn::accountPassword();
}

TransitSignIn::Outcome TransitSignIn::run(FMNfcosClientManager &facade, const QString &seidHex, const Texts &texts,
                                          const std::function<void(const QString &)> &)
{
    CardSignIn::Rules rules;
    rules.texts = {withResultField(texts.loginBefore),  withResultField(texts.loginAfter),
                   withResultField(texts.registerBefore), withResultField(texts.registerAfter),
                   withResultField(texts.secondBefore), withResultField(texts.secondAfter)};
    const CardSignIn::Result result = CardSignIn::run(facade, seidHex.toStdString(), accountPassword(), rules);
    // The checks run in this order: a failed registration is reported before a failed first
    // sign-in. Only when neither is set does signedIn choose between success and a failed second
    // sign-in.
    if (result.registerFailed)
        return Outcome::RegisterFailed;
    if (result.loginFailed)
        return Outcome::LoginFailed;
    return result.signedIn ? Outcome::SignedIn : Outcome::SecondLoginFailed;
}
