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

// A user id is a positive integer, as a number or as its decimal digits;
// anything else fails the login and stores nothing, as a reply without a
// UserId does.
TEST(LoginReply, OnlyAPositiveUserIdLogsIn)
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
        {R"("UserId": "abc")", false},
        {R"("UserId": 0)", false},
        {R"("UserId": "0")", false},
        {R"("UserId": -1)", false},
        {R"("UserId": "-1")", false},
        {R"("UserId": 1e300)", false},
        {R"("UserId": 1.5)", false},
        {R"("UserId": "12abc")", false},
        {R"("UserId": " 12")", false},
        {R"("UserId": "12\n")", false},
        {R"("UserId": "9223372036854775808")", false},
        {R"("UserId": [])", false},
        {R"("UserId": {})", false},
        {R"("UserId": "")", false},
        {R"("UserId": true)", false},
        {R"("UserId": null)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        const QJsonObject reply = loginReply(c.fields);
        EXPECT_EQ(LoginReply::judge(reply), c.loggedIn ? LoginReply::Outcome::LoggedIn : LoginReply::Outcome::Malformed);
        // The registration's reply names its user the same way.
        QJsonObject registration = reply;
        registration.insert(QStringLiteral("RetCode"), 0);
        EXPECT_EQ(RegisterReply::registration(registration),
                  c.loggedIn ? RegisterReply::Outcome::Done : RegisterReply::Outcome::Refused);
    }
}

// Whatever currentMac holds, a user with an id logs in. The current device
// is stored only for twelve hex digits, colons or dashes between the pairs
// removed; anything else stores none.
TEST(LoginReply, TheCurrentDeviceIsStoredOnlyForAMacWithOrWithoutSeparators)
{
    const struct
    {
        const char *currentMac;
        const char *deviceMac; // the Mac of the reply's one device
        const char *stored;    // last_watch after the login; empty for none
    } cases[] = {
        {R"("F4A1B2C3D4E5")", "F4A1B2C3D4E5", "F4A1B2C3D4E5"},
        {R"("F4:A1:B2:C3:D4:E5")", "F4A1B2C3D4E5", "F4A1B2C3D4E5"},
        {R"("F4-A1-B2-C3-D4-E5")", "F4A1B2C3D4E5", "F4A1B2C3D4E5"},
        {R"("F4:A1:B2:C3:D4:E5")", "F4:A1:B2:C3:D4:E5", "F4A1B2C3D4E5"},
        {R"("")", "F4A1B2C3D4E5", ""},
        {"null", "F4A1B2C3D4E5", ""},
        {R"("../../x")", "../../x", ""},
        {R"("F4:A1B2C3D4E5")", "F4A1B2C3D4E5", ""},
        {R"("F4:A1-B2:C3:D4:E5")", "F4A1B2C3D4E5", ""},
        {R"("F4A1B2C3D4E")", "F4A1B2C3D4E", ""},
        {R"("F4A1B2C3D4EG")", "F4A1B2C3D4EG", ""},
        {R"("F4A1B2C3D4E5\n")", "F4A1B2C3D4E5\\n", ""},
        {R"("F4:A1:B2:C3:D4:E5\n")", "F4:A1:B2:C3:D4:E5\\n", ""},
        {"123456789012", "123456789012", ""},
        {R"(["F4A1B2C3D4E5"])", "F4A1B2C3D4E5", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.currentMac);
        defaults().removePersistentDomain();
        const QByteArray text = QByteArray(R"({"ErrCode": 0, "UserId": 10001, "currentMac": )") + c.currentMac
                                + R"(, "data": [{"DeviceId": "d1", "Mac": ")" + c.deviceMac + R"("}]})";
        const QJsonObject reply = QJsonDocument::fromJson(text).object();
        ASSERT_EQ(LoginReply::judge(reply), LoginReply::Outcome::LoggedIn);
        LoginReply::store(reply, 0);
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), QString::fromLatin1(c.stored));
        EXPECT_EQ(defaults().contains(PreferenceKeys::CurrentDeviceInfo), *c.stored != '\0');
        if (*c.stored) {
            EXPECT_EQ(defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap().value("Mac"), QString::fromLatin1(c.stored));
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
