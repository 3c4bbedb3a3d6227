#include "transit/TransitSignIn.h"

#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/Configuration.h"
#include "transit/TransitCardTools.h"

using TransitCardTools::fill;

std::string TransitSignIn::accountPassword()
{
    return Configuration::value(QStringLiteral("transit.accountPassword")).toStdString();
}

TransitSignIn::Outcome TransitSignIn::run(FMNfcosClientManager &facade, const QString &seidHex, const Texts &texts,
                                          const std::function<void(const QString &)> &log)
{
    return run(facade, seidHex, texts, log, GoOn(), nullptr);
}

TransitSignIn::Outcome TransitSignIn::run(FMNfcosClientManager &facade, const QString &seidHex, const Texts &texts,
                                          const std::function<void(const QString &)> &log, const GoOn &goOn,
                                          Passed *passed)
{
    Passed ignored;
    Passed &failures = passed ? *passed : ignored;
    const std::string user = seidHex.toStdString();
    const std::string password = accountPassword();
    log(texts.loginBefore);
    const FMLoginInfo first = facade.loginWithUserName(user, password);
    log(fill(texts.loginAfter, {QString::number(first.result)}));
    if (first.result == kNotRegistered) {
        FMUserInfo info;
        info.userType = kUserType;
        info.userName = user;
        info.password = password;
        log(texts.registerBefore);
        const int64_t registered = facade.registerUser(info);
        log(fill(texts.registerAfter, {QString::number(registered)}));
        failures.registerFailed = registered != 0;
        if (failures.registerFailed && !goOn.afterRegisterFailure)
            return Outcome::RegisterFailed;
    } else if (first.result != 0) {
        failures.loginFailed = true;
        if (!goOn.afterLoginFailure)
            return Outcome::LoginFailed;
    }
    log(texts.secondBefore);
    const FMLoginInfo second = facade.loginWithUserName(user, password);
    log(fill(texts.secondAfter, {QString::number(second.result)}));
    return second.result == 0 ? Outcome::SignedIn : Outcome::SecondLoginFailed;
}
