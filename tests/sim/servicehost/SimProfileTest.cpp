/*
 * Checks the simulated host's profile-change endpoints, the profile carried by a later login, and
 * album-photo deletion. SetUp creates two accounts before each test. Each request goes through
 * ServiceRequest, and the test then reads the stored account straight from host.state().accounts.
 * The table-driven test checks the reply code, the value stored for the user who made the change,
 * and that the other account's profile did not move.
 */
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimProfileEndpoints.h"
#include "tests/support/ServiceHostTest.h"

namespace {

class SimProfile : public ServiceHostTest
{
protected:
    // Two accounts, user ids 10001 and 10002.
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        accounts().create("13800000001", "secret1", "甲");
        accounts().create("13800000002", "secret2", "乙");
    }
    SimAccounts &accounts() { return host.state().accounts; }
    // Expects an existing user id; the tests pass only the two ids created in SetUp.
    const SimAccounts::Account &account(qint64 userId) { return *accounts().findByUserId(userId); }
};

// One table row: the method, its extra parameters, the expected RetCode, the profile field to
// inspect, and the value that should be stored there.
struct ChangeCase
{
    const char *method;
    HttpQuery params;
    int retCode;
    const char *field;
    QJsonValue stored; // undefined: nothing stored
};

TEST_F(SimProfile, ChangeRequestsKeepValidValuesForTheirUser)
{
    // Accepted values include an empty nickname and text containing "&". Refused values are sex 3,
    // height 59, weight "x", and a province sent without a city.
    const QList<ChangeCase> cases{
        {"changenickname", {{"nickname", "小明 & 朋友"}}, 0, "Nickname", QStringLiteral("小明 & 朋友")},
        {"changenickname", {{"nickname", ""}}, 0, "Nickname", QStringLiteral("")},
        {"changesex", {{"sex", "2"}}, 0, "Sex", 2},
        {"changesex", {{"sex", "3"}}, 1, "Sex", QJsonValue::Undefined},
        {"changeheight", {{"height", "170"}}, 0, "Height", 170},
        {"changeheight", {{"height", "59"}}, 1, "Height", QJsonValue::Undefined},
        {"changeweight", {{"weight", "204"}}, 0, "Weight", 204},
        {"changeweight", {{"weight", "x"}}, 1, "Weight", QJsonValue::Undefined},
        {"changeprovincecity", {{"province", "上海"}, {"city", "黄浦区"}}, 0, "city", QStringLiteral("黄浦区")},
        {"changeprovincecity", {{"province", "上海"}}, 1, "province", QJsonValue::Undefined},
    };
    for (const ChangeCase &c : cases) {
        // The snapshot is taken before each request because rows run in sequence and earlier rows
        // change the profile.
        const QJsonObject before = account(10001).profile;
        const QJsonObject other = account(10002).profile;
        HttpQuery query{{"qzUserId", "10001"}};
        query.append(c.params);
        const HttpResult result = await(ServiceRequest::get("app.do", c.method, query));
        ASSERT_TRUE(result.ok()) << c.method;
        EXPECT_EQ(result.json.value("RetCode").toInt(), c.retCode) << c.method;
        // For a refused row the field must keep its value from before the request. For example,
        // the "changesex" row with 3 must keep the 2 stored by the row above it.
        EXPECT_EQ(account(10001).profile.value(c.field), c.stored.isUndefined() ? before.value(c.field) : c.stored)
            << c.method;
        EXPECT_EQ(account(10002).profile, other) << "another account is untouched";
    }
}

TEST_F(SimProfile, ALaterLoginCarriesTheChangedProfile)
{
    // The three changes use a GET, a GET with two fields and a raw-text POST. The login reply must
    // carry all of them, while the nickname set at creation stays "甲".
    await(ServiceRequest::get("app.do", "changeheight", {{"qzUserId", "10001"}, {"height", "182"}}));
    await(ServiceRequest::get("app.do", "changeprovincecity", {{"qzUserId", "10001"}, {"province", "浙江"}, {"city", "杭州"}}));
    await(ServiceRequest::rawTextPost("app.do", "changesigntext", {{"qzUserId", "10001"}}, "每天一万步"));
    const HttpResult login = await(ServiceRequest::formPost(
        "register.do", "applogin", {{"phoneNumber", "13800000001"}, {"password", "secret1"}}));
    ASSERT_TRUE(login.ok());
    EXPECT_EQ(login.json.value("UserId").toInteger(), 10001);
    EXPECT_EQ(login.json.value("Height").toInt(), 182);
    EXPECT_EQ(login.json.value("province").toString(), "浙江");
    EXPECT_EQ(login.json.value("city").toString(), "杭州");
    EXPECT_EQ(login.json.value("signText").toString(), "每天一万步");
    EXPECT_EQ(login.json.value("Nickname").toString(), "甲");
}

TEST_F(SimProfile, AChangeWithoutAKnownUserIsRefused)
{
    // Both a missing qzUserId and the unknown user 99 are answered with kRefused.
    for (const HttpQuery &query : {HttpQuery{{"height", "170"}}, HttpQuery{{"qzUserId", "99"}, {"height", "170"}}}) {
        const HttpResult result = await(ServiceRequest::get("app.do", "changeheight", query));
        EXPECT_EQ(result.json.value("RetCode").toInt(), SimProfileEndpoints::kRefused);
    }
}

TEST_F(SimProfile, DeletingAnAlbumPhotoAnswersOneOnlyWhenItWasThere)
{
    // Deletion names only the album id and no user, so ids 41 and 42 identify the photos on their
    // own.
    accounts().addAlbumPhoto(10001, 41, "http://x/a.jpg");
    accounts().addAlbumPhoto(10001, 42, "http://x/b.jpg");
    const HttpResult removed = await(ServiceRequest::get("album.do", "delalbum", {{"albumid", "41"}}));
    EXPECT_EQ(removed.json.value("RetCode").toInt(), SimProfileEndpoints::kDeleted);
    // A second delete of the same id reports kNotDeleted, and photo 42 is still there.
    const HttpResult again = await(ServiceRequest::get("album.do", "delalbum", {{"albumid", "41"}}));
    EXPECT_EQ(again.json.value("RetCode").toInt(), SimProfileEndpoints::kNotDeleted);
    ASSERT_EQ(account(10001).album.size(), 1);
    EXPECT_EQ(account(10001).album.first().toObject().value("AlbumId").toInteger(), 42);
}

TEST_F(SimProfile, SignatureAndHobbiesComeAsTheRawBody)
{
    // The text is sent as the raw body and must be stored verbatim, "&" included.
    const HttpResult result = await(ServiceRequest::rawTextPost("app.do", "changehobby", {{"qzUserId", "10001"}}, "跑步 & 游泳"));
    EXPECT_EQ(result.json.value("RetCode").toInt(), 0);
    EXPECT_EQ(account(10001).profile.value("Hobby").toString(), "跑步 & 游泳");
}

} // namespace
