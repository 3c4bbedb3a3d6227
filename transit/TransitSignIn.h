#pragma once

#include <QString>

#include <functional>
#include <string>

class FMNfcosClientManager;

// The card sign-in every transit step makes before it talks to the card
// platform: the SEID (lower-case hex) is the user name, the account password
// is the setting `transit.accountPassword`, a user the platform does not know
// (1000) is registered as type 2, then the sign-in is made again.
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

    // Which failures the step goes on after (to the second sign-in), and
    // which of them it passed.
    struct GoOn
    {
        bool afterRegisterFailure = false;
        bool afterLoginFailure = false;
    };
    struct Passed
    {
        bool registerFailed = false;
        bool loginFailed = false;
    };

    static constexpr int64_t kNotRegistered = 1000;
    static constexpr int64_t kUserType = 2;

    // The shipped setting; never logged.
    static std::string accountPassword();

    // Raises FMBusinessException as the facade does.
    static Outcome run(FMNfcosClientManager &facade, const QString &seidHex, const Texts &texts,
                       const std::function<void(const QString &)> &log);
    // The same, going on to the second sign-in after the failures `goOn`
    // names; `passed` tells which of them happened.
    static Outcome run(FMNfcosClientManager &facade, const QString &seidHex, const Texts &texts,
                       const std::function<void(const QString &)> &log, const GoOn &goOn, Passed *passed);
};
