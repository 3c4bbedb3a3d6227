#include "service/ServiceRequest.h"
#include "sim/servicehost/SimProfileEndpoints.h"
#include "tests/support/ServiceHostTest.h"

namespace {

using SimProfile = ServiceHostTest;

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
    const QList<ChangeCase> cases{
        {"changenickname", {{"nickname", "小明 & 朋友"}}, 0, "Nickname", QStringLiteral("小明 & 朋友")},
        {"changenickname", {{"nickname", ""}}, 0, "Nickname", QStringLiteral("")},
        {"changesex", {{"sex", "2"}}, 0, "Sex", 2},
        {"changesex", {{"sex", "3"}}, 1, "Sex", QJsonValue::Undefined},
        {"changeheight", {{"height", "170"}}, 0, "Height", 170},
        {"changeheight", {{"height", "59"}}, 1, "Height", QJsonValue::Undefined},
        {"changeweight", {{"weight", "204"}}, 0, "Weight", 204},
        {"changeweight", {{"weight", "x"}}, 1, "Weight", QJsonValue::Undefined},
        {"changeprovincecity", {{"province", "上海"}, {"city", "黄浦区"}}, 0, "City", QStringLiteral("黄浦区")},
        {"changeprovincecity", {{"province", "上海"}}, 1, "Province", QJsonValue::Undefined},
    };
    for (const ChangeCase &c : cases) {
        host.state().profiles = SimProfiles();
        HttpQuery query{{"qzUserId", "7"}};
        query.append(c.params);
        const HttpResult result = await(ServiceRequest::get("app.do", c.method, query));
        ASSERT_TRUE(result.ok()) << c.method;
        EXPECT_EQ(result.json.value("RetCode").toInt(), c.retCode) << c.method;
        EXPECT_EQ(host.state().profiles.profile(7).value(c.field), c.stored) << c.method;
        EXPECT_TRUE(host.state().profiles.profile(8).isEmpty());
    }
}

TEST_F(SimProfile, AChangeWithoutAUserIsRefused)
{
    const HttpResult result = await(ServiceRequest::get("app.do", "changeheight", {{"height", "170"}}));
    EXPECT_EQ(result.json.value("RetCode").toInt(), SimProfileEndpoints::kRefused);
}

TEST_F(SimProfile, DeletingAnAlbumPhotoAnswersOneOnlyWhenItWasThere)
{
    host.state().profiles.addAlbumPhoto(7, 41, "http://x/a.jpg");
    host.state().profiles.addAlbumPhoto(7, 42, "http://x/b.jpg");
    const HttpResult removed = await(ServiceRequest::get("album.do", "delalbum", {{"albumid", "41"}}));
    EXPECT_EQ(removed.json.value("RetCode").toInt(), SimProfileEndpoints::kDeleted);
    const HttpResult again = await(ServiceRequest::get("album.do", "delalbum", {{"albumid", "41"}}));
    EXPECT_EQ(again.json.value("RetCode").toInt(), SimProfileEndpoints::kNotDeleted);
    ASSERT_EQ(host.state().profiles.album(7).size(), 1);
    EXPECT_EQ(host.state().profiles.album(7).first().toObject().value("AlbumId").toInteger(), 42);
}

TEST_F(SimProfile, SignatureAndHobbiesComeAsTheRawBody)
{
    const HttpResult result = await(ServiceRequest::rawTextPost("app.do", "changehobby", {{"qzUserId", "7"}}, "跑步 & 游泳"));
    EXPECT_EQ(result.json.value("RetCode").toInt(), 0);
    EXPECT_EQ(host.state().profiles.profile(7).value("Hobby").toString(), "跑步 & 游泳");
}

} // namespace
