#pragma once

#include <QString>

#include <functional>
#include <string>

class FMNfcosClientManager;

// The card page's form of the card sign-in (CardSignIn): the SEID
// (lower-case hex) is the user name, the account password the setting
// `transit.accountPassword`; a user the platform does not know (1000) is
// registered as type 2, then the sign-in is made again. Every failure ends
// the step; the outcome says which.
class TransitSignIn
{
public:
    enum class Outcome {
        SignedIn,
        RegisterFailed,     // registration answered nonzero
        LoginFailed,        // the first sign-in answered neither 0 nor 1000
        SecondLoginFailed,  // the second sign-in did not answer 0
    };

    // The log texts around each call; "%ld" takes the call's result.
    struct Texts
    {
        QString loginBefore, loginAfter, registerBefore, registerAfter, secondBefore, secondAfter;
    };

    // The shipped setting; never logged.
    static std::string accountPassword();

    // Raises FMBusinessException as the facade does. The texts go to the
    // user log; "%ld" takes the call's result.
    static Outcome run(FMNfcosClientManager &facade, const QString &seidHex, const Texts &texts,
                       const std::function<void(const QString &)> &log = {});
};
