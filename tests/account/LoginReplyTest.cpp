#include "account/LoginReply.h"
#include "account/RegisterReply.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceRequest.h"
#include "store/WatchDataManager.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

// A successful login reply with `fields` (JSON text, so that numbers arrive
// as the network parser reads them) over a device with MAC F4A1B2C3D4E5.
QJsonObject loginReply(const QByteArray &fields)
{
    const QByteArray text = R"({"ErrCode": 0, "Nickname": "n", "currentMac": "F4A1B2C3D4E5",
        "data": [{"DeviceId": "d1", "Mac": "F4A1B2C3D4E5"}], )" + fields + "}";
    QJsonParseError error;
    const QJsonObject reply = QJsonDocument::fromJson(text, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
    return reply;
}

// A user id is a positive integer, as a number or as its decimal digits; a
// MAC is twelve hex digits without separators, or nothing for a user
// without a current device. Anything else fails the login and stores
// nothing, as a reply without a UserId does.
TEST(LoginReply, OnlyAPositiveUserIdAndATwelveDigitMacLogIn)
{
    const struct
    {
        const char *fields;
        bool loggedIn;
    } cases[] = {
        {R"("UserId": 10001)", true},
        {R"("UserId": "10001")", true},
        {R"("UserId": 9007199254740993)", true},
        {R"("UserId": "9223372036854775807")", true},
        {R"("UserId": 10001, "currentMac": "f4a1b2c3d4e5")", true},
        {R"("UserId": 10001, "currentMac": "")", true},
        {R"("UserId": 10001, "currentMac": null)", true},
        {R"("UserId": "abc")", false},
        {R"("UserId": 0)", false},
        {R"("UserId": "0")", false},
        {R"("UserId": -1)", false},
        {R"("UserId": "-1")", false},
        {R"("UserId": 1e300)", false},
        {R"("UserId": 1.5)", false},
        {R"("UserId": "12abc")", false},
        {R"("UserId": " 12")", false},
        {R"("UserId": "9223372036854775808")", false},
        {R"("UserId": [])", false},
        {R"("UserId": {})", false},
        {R"("UserId": "")", false},
        {R"("UserId": true)", false},
        {R"("UserId": null)", false},
        {R"("UserId": 10001, "currentMac": "../../x")", false},
        {R"("UserId": 10001, "currentMac": "F4:A1:B2:C3:D4:E5")", false},
        {R"("UserId": 10001, "currentMac": "F4A1B2C3D4E")", false},
        {R"("UserId": 10001, "currentMac": "F4A1B2C3D4EG")", false},
        {R"("UserId": 10001, "currentMac": 123456789012)", false},
        {R"("UserId": 10001, "currentMac": ["F4A1B2C3D4E5"])", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        const QJsonObject reply = loginReply(c.fields);
        EXPECT_EQ(LoginReply::judge(reply), c.loggedIn ? LoginReply::Outcome::LoggedIn : LoginReply::Outcome::Malformed);
        // The registration's reply names its user the same way.
        QJsonObject registration = reply;
        registration.insert(QStringLiteral("RetCode"), 0);
        if (!QByteArray(c.fields).contains("currentMac")) {
            EXPECT_EQ(RegisterReply::registration(registration),
                      c.loggedIn ? RegisterReply::Outcome::Done : RegisterReply::Outcome::Refused);
        }
    }
}

TEST(LoginReply, AUserIdOfSixtyFourBitsIsKeptExactlyAsNumberAndAsText)
{
    for (const QByteArray &id : {QByteArray("9007199254740993"), QByteArray("\"9007199254740993\"")}) {
        SCOPED_TRACE(id.constData());
        defaults().removePersistentDomain();
        const QJsonObject reply = loginReply("\"UserId\": " + id);
        ASSERT_EQ(LoginReply::judge(reply), LoginReply::Outcome::LoggedIn);
        LoginReply::store(reply, 0);
        EXPECT_EQ(ServiceRequest::userId(), Q_INT64_C(9007199254740993));
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::UserId), QStringLiteral("9007199254740993"));
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), QStringLiteral("F4A1B2C3D4E5"));
    }
}

} // namespace
