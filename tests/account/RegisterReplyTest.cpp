/*
 * Checks four judges of RegisterReply against one table of replies: the registration code, the
 * reset code, the registration itself and the password change. Each row gives the outcome each
 * judge must return for that reply.
 */
#include "account/RegisterReply.h"

#include <gtest/gtest.h>

namespace {

using Outcome = RegisterReply::Outcome;

// The four replies of registration and the password reset, each judged
// on the same codes: only a present RetCode of 0 succeeds.
TEST(RegisterReply, EachRequestReadsItsCodes)
{
    const QJsonObject user{{"UserId", 10001}};
    // Copies the reply and sets RetCode, so each row varies only the code.
    const auto with = [](QJsonObject reply, const QJsonValue &code) {
        reply.insert(QStringLiteral("RetCode"), code);
        return reply;
    };
    const struct
    {
        const char *name;
        QJsonObject reply;
        // The fields follow the order of the four judges called in the loop.
        Outcome registrationCode, resetCode, registration, passwordChange;
    } cases[] = {
        {"0 with a user", with(user, 0), Outcome::Done, Outcome::Done, Outcome::Done, Outcome::Done},
        {"0 as text", with(user, "0"), Outcome::Done, Outcome::Done, Outcome::Done, Outcome::Done},
        {"0 without a user", with({}, 0), Outcome::Done, Outcome::Done, Outcome::Refused, Outcome::Done},
        {"0 with UserId abc", with({{"UserId", "abc"}}, 0), Outcome::Done, Outcome::Done, Outcome::Refused,
         Outcome::Done},
        {"no RetCode", user, Outcome::Refused, Outcome::Refused, Outcome::Refused, Outcome::Refused},
        {"null", with(user, QJsonValue::Null), Outcome::Refused, Outcome::Refused, Outcome::Refused,
         Outcome::Refused},
        {"2", with(user, 2), Outcome::Refused, Outcome::Refused, Outcome::Refused, Outcome::CodeMismatch},
        {"4", with(user, 4), Outcome::PhoneRegistered, Outcome::Refused, Outcome::Refused, Outcome::Refused},
        {"5", with(user, 5), Outcome::Refused, Outcome::Refused, Outcome::WrongCode, Outcome::WrongCode},
        {"1e300", with(user, 1e300), Outcome::Refused, Outcome::Refused, Outcome::Refused, Outcome::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegisterReply::registrationCode(c.reply), c.registrationCode);
        EXPECT_EQ(RegisterReply::resetCode(c.reply), c.resetCode);
        EXPECT_EQ(RegisterReply::registration(c.reply), c.registration);
        EXPECT_EQ(RegisterReply::passwordChange(c.reply), c.passwordChange);
    }
}

} // namespace
