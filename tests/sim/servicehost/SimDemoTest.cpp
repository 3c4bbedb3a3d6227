// The demo the simulated host is seeded with, as one host: every person in it
// is a user with one profile, whichever reply shows them, and its days end
// at now.
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "sim/servicehost/SimRankEndpoints.h"
#include "sim/servicehost/SimRelativeEndpoints.h"
#include "sim/servicehost/SimStepEndpoints.h"
#include "tests/support/ServiceHostTest.h"

#include <QJsonArray>
#include <QTimeZone>

namespace {

class SimDemo : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        // Every seeder gets the same fixed now, so the seeded days end at that instant.
        SimStepEndpoints::seedDemo(host, now);
        SimMomentEndpoints::seedDemo(host, now);
        SimRelativeEndpoints::seedDemo(host, now);
        // The ranking's population is seeded after the demo, as the run script does.
        SimRankEndpoints::seedPopulation(host, 8, now);
        // The demo account is found by its phone number after seeding; its id is the user the
        // requests below act as.
        demoId = host.state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber)->userId;
    }

    // The demo user asking for the profile of userId; passing demoId itself gives the own home
    // page.
    QJsonObject otherUserInfo(qint64 userId)
    {
        return await(ServiceRequest::get("register.do", "appgetotheruserinfo",
                                         {{"qzuserid", QString::number(demoId)}, {"otherqzuserid", QString::number(userId)}}))
            .json;
    }

    QJsonArray feed()
    {
        // A search time one day past now, with a limit of 200, brings the whole seeded feed in one
        // reply.
        return await(ServiceRequest::get("moments.do", "getmoments",
                                         {{"qzUserId", QString::number(demoId)},
                                          {"searchtime", QString::number(now.addDays(1).toMSecsSinceEpoch())},
                                          {"direction", "1"},
                                          {"downloadlimit", "200"}}))
            .json.value("moments")
            .toArray();
    }

    // Mid-morning, so that the rest of today has not happened yet.
    const QDateTime now{QDate(2024, 5, 10), QTime(10, 30), QTimeZone::systemTimeZone()};
    // Set in SetUp from the seeded demo account.
    qint64 demoId = 0;
};

// The figures that must match in every reply that shows the own user.
const char *const kFigures[] = {"level", "healthPoints", "totalSteps"};

TEST_F(SimDemo, TheOwnUserHasTheSameFiguresInEveryReplyAndOnEveryMoment)
{
    const QJsonObject own = await(ServiceRequest::get("register.do", "appgetuserinfo", {{"qzuserid", QString::number(demoId)}})).json;
    const QJsonObject home = otherUserInfo(demoId);
    const QJsonObject login = await(ServiceRequest::formPost(
        "register.do", "applogin",
        {{"phoneNumber", SimAccountEndpoints::kDemoPhoneNumber}, {"password", SimAccountEndpoints::kDemoPassword}})).json;
    // The step history must count, or equal zeros would let the loop below pass.
    ASSERT_GT(own.value("totalSteps").toInteger(), 0) << "the demo band's history counts";
    for (const char *figure : kFigures) {
        SCOPED_TRACE(figure);
        EXPECT_EQ(home.value(figure), own.value(figure)) << "the own home page";
        EXPECT_EQ(login.value(figure), own.value(figure)) << "the login";
    }

    // The new moment is sent as a raw text body.
    ASSERT_TRUE(await(ServiceRequest::rawTextPost("moments.do", "addMoment", {{"qzUserId", QString::number(demoId)}},
                                                  QStringLiteral("新的一天")))
                    .ok());
    int ownMoments = 0;
    for (const QJsonValue &value : feed()) {
        const QJsonObject moment = value.toObject();
        // Only the demo user's own moments are checked.
        if (moment.value("qzUserId").toInteger() != demoId)
            continue;
        ++ownMoments;
        SCOPED_TRACE(moment.value("textContent").toString().toStdString());
        EXPECT_EQ(moment.value("level"), own.value("level"));
        EXPECT_EQ(moment.value("headImgUrl"), home.value("headImgUrl"));
        EXPECT_FALSE(moment.value("headImgUrl").toString().isEmpty());
    }
    // More than two: the seeded own moments plus the one just posted.
    EXPECT_GT(ownMoments, 2) << "the seeded ones and the new one";
}

TEST_F(SimDemo, EveryPosterAndCommenterOfTheFeedIsAUserWithAProfile)
{
    QHash<qint64, QJsonObject> shown; // what the feed shows of each person
    for (const QJsonValue &value : feed()) {
        const QJsonObject moment = value.toObject();
        // insert replaces an earlier entry, so a person's last moment in the feed is the one
        // compared.
        shown.insert(moment.value("qzUserId").toInteger(), QJsonObject{{"Nickname", moment.value("Nickname")},
                                                                       {"headImgUrl", moment.value("headImgUrl")},
                                                                       {"level", moment.value("level")}});
        for (const QJsonValue &comment : moment.value("comment").toArray()) {
            const QJsonObject c = comment.toObject();
            // Each commenter's nickname must match the profile the host gives for that id.
            EXPECT_EQ(c.value("FromNickname"), otherUserInfo(c.value("FromQzUserId").toInteger()).value("Nickname"));
        }
    }
    // The feed must show at least five people for the check to cover the seeded population.
    ASSERT_GE(shown.size(), 5);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        SCOPED_TRACE(it.key());
        const QJsonObject profile = otherUserInfo(it.key());
        // The nickname must not be the one built from the id alone, so each person has a named
        // profile.
        EXPECT_NE(profile.value("Nickname").toString(), QStringLiteral("用户%1").arg(it.key()));
        for (const char *field : {"Nickname", "headImgUrl", "level"})
            EXPECT_EQ(profile.value(field), it.value().value(field)) << field;
    }
}

// On the host's own clock, set to the seeded now: the relative's steps of
// today are the morning's so far, whatever the day the test runs.
TEST_F(SimDemo, TheRelativesSeededDayEndsAtNow)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // The host's clock is fixed at the seeded now, so "today" is the seeded day whatever the real
    // date.
    host.state().setClock([nowMs] { return nowMs; });
    const QJsonArray relatives = await(ServiceRequest::get("relative.do", "getrelatives", {{"qzuserid", QString::number(demoId)}}))
                                     .json.value("relatives")
                                     .toArray();
    ASSERT_EQ(relatives.size(), 1);
    const qint64 relative = relatives.first().toObject().value("UserId").toInteger();
    qint64 today = 0;
    // Sums the steps of every record that starts today, on each band the relative holds.
    for (const QString &mac : host.state().devices.macsOf(relative)) {
        for (const SimSteps::Record &record : host.state().steps.records(mac)) {
            EXPECT_LE(record.endTime, nowMs) << "a band holds nothing of the hours to come";
            if (record.startTime >= now.date().startOfDay().toMSecsSinceEpoch())
                today += record.steps;
        }
    }
    EXPECT_GT(today, 0) << "the morning so far";
    // Walking and running only, of the day on the host's clock.
    const qint64 shown = relatives.first().toObject().value("TodaySteps").toInteger();
    EXPECT_GT(shown, 0);
    // The shown total counts only some kinds of activity, so it may fall below the sum but never
    // above it.
    EXPECT_LE(shown, today);
}

TEST_F(SimDemo, TheWebSiteAnswersAtItsRoot)
{
    HttpRequest request = HttpRequest::get(host.webHostUrl());
    // The root answers with HTML, so no JSON object is expected.
    request.expectsJsonObject = false;
    const HttpResult root = await(request);
    ASSERT_TRUE(root.ok()) << root.errorText.toStdString();
    EXPECT_TRUE(root.contentType.startsWith("text/html"));
    EXPECT_TRUE(QString::fromUtf8(root.body).contains(QStringLiteral("下期预告")));
}

} // namespace
