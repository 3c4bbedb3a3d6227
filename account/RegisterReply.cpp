/*
 * Maps the code of each registration-page reply onto an Outcome. Only a present code of 0 counts
 * as Done, and a registration also needs a UserId. Anything not named, a missing code included,
 * reads Refused.
 */
#include "account/RegisterReply.h"

#include "account/UserProfileRecord.h"
#include "service/ServiceResult.h"

RegisterReply::Outcome RegisterReply::registrationCode(const QJsonObject &reply)
{
    const auto code = ServiceResult::find(reply);
    if (code == RetCodeOk)
        return Outcome::Done;
    // Only the code request for a new account tells an already registered number apart from other
    // refusals.
    return code == RetCodePhoneRegistered ? Outcome::PhoneRegistered : Outcome::Refused;
}

RegisterReply::Outcome RegisterReply::resetCode(const QJsonObject &reply)
{
    return ServiceResult::find(reply) == RetCodeOk ? Outcome::Done : Outcome::Refused;
}

RegisterReply::Outcome RegisterReply::registration(const QJsonObject &reply)
{
    const auto code = ServiceResult::find(reply);
    if (code == RetCodeWrongVerifyCode)
        return Outcome::WrongCode;
    // WrongCode is checked before success; a success without a UserId reads Refused.
    return code == RetCodeOk && UserProfileRecord::hasUserId(reply) ? Outcome::Done : Outcome::Refused;
}

RegisterReply::Outcome RegisterReply::passwordChange(const QJsonObject &reply)
{
    const auto code = ServiceResult::find(reply);
    if (code == RetCodeWrongVerifyCode)
        return Outcome::WrongCode;
    // Only the password change tells a code mismatch apart from a wrong code.
    if (code == RetCodeVerifyCodeMismatch)
        return Outcome::CodeMismatch;
    return code == RetCodeOk ? Outcome::Done : Outcome::Refused;
}

// This is called only for a registration judged Done.
void RegisterReply::storeRegistration(const QJsonObject &reply) { UserProfileRecord::store(reply); }
