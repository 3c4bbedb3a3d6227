#pragma once

#include <QJsonObject>

// What the replies of the registration pages' four requests mean. A reply
// counts as success only with its RetCode present and 0; a registration
// also needs a UserId, without which nothing could be stored.
class RegisterReply
{
public:
    enum class Outcome {
        Done,
        PhoneRegistered, // the registration code request: the number has an account
        WrongCode,       // RetCodeWrongVerifyCode (5)
        CodeMismatch,    // the password change: RetCodeVerifyCodeMismatch (2)
        Refused          // anything else
    };

    static Outcome registrationCode(const QJsonObject &reply);
    static Outcome resetCode(const QJsonObject &reply);
    static Outcome registration(const QJsonObject &reply);
    static Outcome passwordChange(const QJsonObject &reply);

    // The new user's profile into the preferences (UserProfileRecord).
    static void storeRegistration(const QJsonObject &reply);
};
