#pragma once

#include <QString>

#include <string>

class FMNfcosClientManager;

// The card sign-in every platform step of the transit pages starts with: the
// card's SEID is the platform user. Log in; an unregistered user (1000) is
// registered; then log in again, and the step goes on only when that answers
// 0. What a failure shows and whether the step goes on after it differs by
// step, so the caller gives its rules. Log texts may hold %1 for the result;
// an empty text is not logged.
class CardSignIn
{
public:
    struct Texts
    {
        QString loginBefore;
        QString loginAfter;
        QString registerBefore;
        QString registerAfter;
        QString secondLoginBefore;
        QString secondLoginAfter;
    };
    struct Rules
    {
        Texts texts;
        bool goOnAfterRegisterFailure = false;
        bool goOnAfterLoginFailure = false;
        // Only one login, no registration.
        bool singleLogin = false;
    };
    struct Result
    {
        bool registerFailed = false;
        bool loginFailed = false;  // the first login neither 0 nor 1000
        bool ended = false;        // stopped before the second login
        bool signedIn = false;     // the last login answered 0
    };

    static constexpr int64_t kNotRegistered = 1000;

    // Runs on the card worker; raises what the card client raises.
    static Result run(FMNfcosClientManager &manager, const std::string &user, const std::string &password,
                      const Rules &rules);
    // The card client's fixed account password (the setting transit.accountPassword).
    static std::string accountPassword();
};
