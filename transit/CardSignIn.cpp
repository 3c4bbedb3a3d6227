/*
 * Runs the card sign-in as a fixed order of card client calls with a log line around each, and
 * reads the account password from configuration. With singleLogin, the first login and the
 * registration are skipped.
 */
#include "transit/CardSignIn.h"

#include "app/WBLogSingleton.h"
#include "cardclient/FMNfcosClientManager.h"
#include "cardclient/FMUserInfo.h"
#include "platform/core/Configuration.h"

namespace {

void log(const QString &text, std::optional<int64_t> value = std::nullopt)
{
    if (text.isEmpty())
        return;
    // The result is put in only when one is given and the text holds %1; a loginAfter of "login
    // %1" with the answer 1000 logs "login 1000".
    WBLogSingleton::sharedSingleTon().writeLog(value && text.contains(QLatin1String("%1")) ? text.arg(*value) : text);
}

} // namespace

CardSignIn::Result CardSignIn::run(FMNfcosClientManager &manager, const std::string &user, const std::string &password,
                                   const Rules &rules)
{
    Result result;
    const Texts &texts = rules.texts;
    if (!rules.singleLogin) {
        log(texts.loginBefore);
        const int64_t first = manager.loginWithUserName(user, password).result;
        log(texts.loginAfter, first);
        // Only this answer leads to registration; any other non-zero answer is a login failure.
        if (first == kNotRegistered) {
            FMUserInfo info;
            info.userType = 2;
            info.userName = user;
            info.password = password;
            log(texts.registerBefore);
            const int64_t registered = manager.registerUser(info);
            log(texts.registerAfter, registered);
            result.registerFailed = registered != 0;
            // Without goOnAfterRegisterFailure, a failed registration returns with ended set and
            // the second login never runs.
            if (result.registerFailed && !rules.goOnAfterRegisterFailure) {
                result.ended = true;
                return result;
            }
        } else if (first != 0) {
            result.loginFailed = true;
            if (!rules.goOnAfterLoginFailure) {
                result.ended = true;
                return result;
            }
        }
    }
    log(texts.secondLoginBefore);
    // This login runs whenever no rule has stopped the sign-in, even after a failure the rules let
    // pass, and its answer alone decides signedIn.
    const int64_t second = manager.loginWithUserName(user, password).result;
    log(texts.secondLoginAfter, second);
    result.signedIn = second == 0;
    return result;
}

std::string CardSignIn::accountPassword()
{
    return Configuration::value(QStringLiteral("transit.accountPassword")).toStdString();
}
