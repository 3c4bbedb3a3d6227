/*
 * Tests the simulated host's social endpoints: follows, relative requests with approval, rejection
 * and cancellation, care messages, and the demo seed. Accounts are created directly in
 * host.state().accounts, while every relation change goes through HTTP. Results are read back
 * through the list endpoints, or from host.state().relations in the demo test. Each relative event
 * leaves a message for its receiver, and MessageType tells the events apart. Fetching messages
 * marks them read, so an unread count taken after getmessages drops to zero. The last test also
 * renders a card image to a temporary file.
 */
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimRelativeEndpoints.h"
#include "sim/servicehost/SimStepEndpoints.h"
#include "tests/support/ServiceHostTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>

namespace {

class SimRelations : public ServiceHostTest
{
protected:
    // Any transport failure is flagged together with the method name, and the JSON is still
    // returned so the test carries on.
    QJsonObject get(const char *path, const char *method, const HttpQuery &params)
    {
        const HttpResult result = await(ServiceRequest::get(QString::fromLatin1(path), QString::fromLatin1(method), params));
        EXPECT_TRUE(result.ok()) << method;
        return result.json;
    }
    QJsonObject relative(const char *method, const HttpQuery &params) { return get("relative.do", method, params); }
    // Collects the integer under key from each list item, keeping the list's order.
    QList<qint64> ids(const QJsonArray &list, const char *key)
    {
        QList<qint64> out;
        for (const QJsonValue &item : list)
            out.append(item.toObject().value(QLatin1String(key)).toInteger());
        return out;
    }
    // All test accounts share one password. The new user id is returned.
    qint64 account(const char *phone, const char *nickname)
    {
        return host.state().accounts.create(phone, "secret1", nickname).userId;
    }
    static QString id(qint64 userId) { return QString::number(userId); }
    // The asker goes in the query and the target uid in the JSON body. The result is the RetCode,
    // or -1 if the reply has none.
    int addRelative(qint64 from, qint64 to)
    {
        const HttpResult result = await(ServiceRequest::jsonPost("relative.do", "addrelative", {{"qzuserid", QString::number(from)}},
                                                                 QJsonObject{{"uid", QString::number(to)}, {"signtext", "1"}}));
        return result.json.value("RetCode").toInt(-1);
    }
};

TEST_F(SimRelations, FollowsListFansAndFollowsForAnyNumericIds)
{
    // Follows are accepted for numeric ids without accounts, such as 555 and 777.
    const qint64 me = host.state().accounts.create("13800000001", "secret1", "甲").userId;
    get("follow.do", "follow", {{"touserid", QString::number(me)}, {"fromuserid", "555"}});
    get("follow.do", "follow", {{"touserid", "777"}, {"fromuserid", QString::number(me)}});
    const QJsonObject fans = get("follow.do", "getfollowlist", {{"touserid", QString::number(me)}});
    EXPECT_EQ(ids(fans.value("userlist").toArray(), "Id"), QList<qint64>{555});
    // A follower without an account is listed under a generated nickname made from its id.
    EXPECT_EQ(fans.value("userlist").toArray().first().toObject().value("nickname"), "用户555");

    QJsonObject profile = get("register.do", "appgetotheruserinfo", {{"qzuserid", "555"}, {"otherqzuserid", QString::number(me)}});
    EXPECT_EQ(profile.value("ErrCode").toInt(), 0);
    EXPECT_EQ(profile.value("Nickname"), "甲");
    EXPECT_EQ(profile.value("followed").toInt(), 1);
    EXPECT_EQ(profile.value("followmecount").toInt(), 1);
    EXPECT_EQ(profile.value("ifollowcount").toInt(), 1);

    get("follow.do", "unfollow", {{"touserid", QString::number(me)}, {"fromuserid", "555"}});
    profile = get("register.do", "appgetotheruserinfo", {{"qzuserid", "555"}, {"otherqzuserid", QString::number(me)}});
    EXPECT_EQ(profile.value("followed").toInt(), 0);
    EXPECT_EQ(profile.value("followmecount").toInt(), 0);
    // A non-numeric id is refused with 2.
    EXPECT_EQ(get("follow.do", "follow", {{"touserid", "x"}, {"fromuserid", "1"}}).value("RetCode").toInt(), 2);
}

TEST_F(SimRelations, ARequestToOneselfOrWithAnUnknownIdIsRefused)
{
    const qint64 me = account("13800000001", "甲");
    const struct
    {
        const char *name;
        qint64 from;
        qint64 to;
    } cases[] = {{"to oneself", me, me}, {"an unknown card", me, 987654}, {"an unknown asker", 987654, me}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addRelative(c.from, c.to), 2);
    }
    EXPECT_EQ(relative("getunread", {{"qzuserid", QString::number(me)}}).value("Unread").toInt(), 0);
    EXPECT_EQ(relative("approve", {{"requestuserid", QString::number(me)}, {"qzuserid", QString::number(me)}})
                  .value("RetCode")
                  .toInt(),
              2);
    EXPECT_TRUE(relative("getrelatives", {{"qzuserid", QString::number(me)}}).value("relatives").toArray().isEmpty());
}

TEST_F(SimRelations, ARequestApprovedMakesRelativesOnBothSidesAndAnotherIsRefusedWith8)
{
    const qint64 a = account("13800000001", "甲"), b = account("13800000002", "乙");
    EXPECT_EQ(addRelative(a, b), 0);
    // The pending request counts as one unread message for b.
    EXPECT_EQ(relative("getunread", {{"qzuserid", id(b)}}).value("Unread").toInt(), 1);
    QJsonArray messages = relative("getmessages", {{"qzuserid", id(b)}}).value("messages").toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().toObject().value("MessageType").toInt(), 1);
    EXPECT_EQ(messages.first().toObject().value("UserId").toInteger(), a);
    // The getmessages call above has marked b's message read.
    EXPECT_EQ(relative("getunread", {{"qzuserid", id(b)}}).value("Unread").toInt(), 0) << "reading marks them read";

    // The first approval succeeds. The second finds no pending request and gets 2.
    EXPECT_EQ(relative("approve", {{"requestuserid", id(a)}, {"qzuserid", id(b)}}).value("RetCode").toInt(), 0);
    EXPECT_EQ(relative("approve", {{"requestuserid", id(a)}, {"qzuserid", id(b)}}).value("RetCode").toInt(), 2)
        << "nothing is waiting any more";
    messages = relative("getmessages", {{"qzuserid", id(b)}}).value("messages").toArray();
    // After the approval, the message at the head of b's list is of type 2.
    EXPECT_EQ(messages.first().toObject().value("MessageType").toInt(), 2);
    EXPECT_EQ(ids(relative("getrelatives", {{"qzuserid", id(a)}}).value("relatives").toArray(), "UserId"), QList<qint64>{b});
    EXPECT_EQ(ids(relative("getrelatives", {{"qzuserid", id(b)}}).value("relatives").toArray(), "UserId"), QList<qint64>{a});
    // Once two users are relatives, a new request in either direction is refused with 8.
    EXPECT_EQ(addRelative(a, b), 8);
    EXPECT_EQ(addRelative(b, a), 8);

    // A remark renames the relative for its side only; cancelling ends both sides.
    const QJsonObject mine = relative("getrelatives", {{"qzuserid", id(a)}}).value("relatives").toArray().first().toObject();
    // The remark is addressed by the RelativeId from a's own entry, so it renames b only in a's
    // list.
    relative("changeremark", {{"relativeid", QString::number(mine.value("RelativeId").toInteger())}, {"remark", "妈妈 & 我"}});
    EXPECT_EQ(relative("getrelatives", {{"qzuserid", id(a)}}).value("relatives").toArray().first().toObject().value("Nickname"),
              "妈妈 & 我");
    EXPECT_EQ(relative("getrelatives", {{"qzuserid", id(b)}}).value("relatives").toArray().first().toObject().value("Nickname"),
              "甲");
    // Cancelling from b's side also clears a's list, and a fresh request is accepted again.
    relative("cancelrelative", {{"qzuserid", id(b)}, {"touserid", id(a)}});
    EXPECT_TRUE(relative("getrelatives", {{"qzuserid", id(a)}}).value("relatives").toArray().isEmpty());
    EXPECT_EQ(addRelative(a, b), 0);
}

TEST_F(SimRelations, CareMessagesAndRejectedRequestsReachTheirUser)
{
    const qint64 a = account("13800000001", "甲"), b = account("13800000002", "乙"), c = account("13800000003", "丙");
    // The care message is sent as the raw text body.
    const HttpResult sent = await(ServiceRequest::rawTextPost("relative.do", "sendmessage",
                                                              {{"qzuserid", id(a)}, {"touserid", id(b)}}, "多喝水"));
    EXPECT_EQ(sent.json.value("RetCode").toInt(), 0);
    addRelative(c, b);
    // The rejection leaves a type 3 message after the care message and creates no relative.
    relative("reject", {{"requestuserid", id(c)}, {"qzuserid", id(b)}});
    const QJsonArray messages = relative("getmessages", {{"qzuserid", id(b)}}).value("messages").toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).toObject().value("MessageText"), "多喝水");
    EXPECT_EQ(messages.at(1).toObject().value("MessageType").toInt(), 3);
    EXPECT_TRUE(relative("getrelatives", {{"qzuserid", id(b)}}).value("relatives").toArray().isEmpty());
}

TEST_F(SimRelations, TheDemoSeedsARelativeWithAMonthOfStepsAndWritesAReadableCard)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Steps are seeded first, then the relative demo, which returns the user the card is written
    // for.
    SimStepEndpoints::seedDemo(host, now);
    const qint64 cardUser = SimRelativeEndpoints::seedDemo(host, now);
    const qint64 own = host.state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber)->userId;
    const QJsonArray relatives = relative("getrelatives", {{"qzuserid", QString::number(own)}}).value("relatives").toArray();
    ASSERT_EQ(relatives.size(), 1);
    const qint64 relativeId = relatives.first().toObject().value("UserId").toInteger();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // 2678400000 ms is 31 days back from now, and at least 28 day entries are expected in that
    // range.
    const QJsonObject steps = relative("getuserdata", {{"qzuserid", QString::number(relativeId)},
                                                       {"begintag", QString::number(nowMs - 2678400000LL)},
                                                       {"endtag", QString::number(nowMs)}});
    EXPECT_GE(steps.value("data").toArray().size(), 28);
    EXPECT_GE(relative("getunread", {{"qzuserid", QString::number(own)}}).value("Unread").toInt(), 2);
    // The card's user is not made a relative of the demo account.
    EXPECT_FALSE(host.state().relations.areRelatives(own, cardUser));

    // The process id in the file name keeps parallel test runs from sharing a file.
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("pacelet-card-test-%1.png").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(SimRelativeEndpoints::writeCard(cardUser, path, now));
    // The file loads as an image, so writeCard produced a readable picture.
    EXPECT_FALSE(QImage(path).isNull());
    QFile::remove(path);
}

} // namespace
