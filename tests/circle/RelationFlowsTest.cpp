// The relatives and follow lists without a window: the fake network manager
// answers each call with a reply, a refusal, a reply without its result
// code, a transport failure or a late reply, and the lists and the signals
// show what each outcome does.
#include "app/PreferenceKeys.h"
#include "circle/FollowList.h"
#include "circle/RelationRequests.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "service/ServiceRequest.h"
#include "tests/support/FakeNetworkAccessManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrlQuery>


namespace {

using Answer = FakeNetworkAccessManager::Answer;

constexpr qint64 kOwnUserId = 77;

const QByteArray kRefused = R"({"RetCode":3})";

QStringList namesOf(const QList<QJsonObject> &records, const QString &key = QStringLiteral("Nickname"))
{
    QStringList names;
    for (const QJsonObject &record : records)
        names.append(record.value(key).toString());
    return names;
}

class RelationFlows : public testing::Test
{
protected:
    RelationFlows()
    {
        HttpClient::setNetworkAccessManager(&manager);
        UserDefaults::standardUserDefaults().setInteger(kOwnUserId, PreferenceKeys::UserId);
    }

    // Sends a request that the fake manager answers after `delayMs` and
    // waits for it: calls sent before it whose answers come no later have
    // been answered too.
    void settle(int delayMs = 0)
    {
        manager.answer(QStringLiteral("method=getunread"), Answer::reply(200, R"({"Unread":0})").after(delayMs));
        bool done = false;
        ServiceRequest::send(RelationRequests::unread(), nullptr, [&done](const HttpResult &) { done = true; });
        ASSERT_TRUE(TestEnvironment::waitUntil([&done] { return done; }));
    }

    int sent(const QString &method) const
    {
        int count = 0;
        for (const QNetworkRequest &request : manager.requests)
            count += QUrlQuery(request.url()).queryItemValue(QStringLiteral("method")) == method;
        return count;
    }

    // The query of the last request sent with `method`; empty when none was.
    QUrlQuery lastQuery(const QString &method) const
    {
        for (auto it = manager.requests.crbegin(); it != manager.requests.crend(); ++it)
            if (QUrlQuery query(it->url()); query.queryItemValue(QStringLiteral("method")) == method)
                return query;
        return {};
    }

    FakeNetworkAccessManager manager;
};

TEST_F(RelationFlows, AFollowListHoldsTheUsersOfAReplyWithCodeZero)
{
    const QByteArray users = R"("userlist":[{"Id":5,"nickname":"甲"},{"Id":6,"nickname":"乙"}])";
    const struct
    {
        const char *label;
        Answer answer;
        bool loaded;
        QStringList names;
    } cases[] = {
        {"accepted", Answer::reply(200, R"({"RetCode":0,)" + users + "}"), true, {"甲", "乙"}},
        {"no result code", Answer::reply(200, "{" + users + "}"), true, {"甲", "乙"}},
        {"refused", Answer::reply(200, R"({"RetCode":3,)" + users + "}"), true, {}},
        {"no reply", Answer::failure(QNetworkReply::HostNotFoundError), false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("method=getfollowlist"), c.answer);
        FollowList list;
        QSignalSpy loaded(&list, &FollowList::loaded);
        list.load(FollowList::Kind::Fans, QStringLiteral("42"));
        settle();
        EXPECT_EQ(loaded.size(), c.loaded ? 1 : 0);
        EXPECT_EQ(namesOf(list.users(), QStringLiteral("nickname")), c.names);
    }
}

TEST_F(RelationFlows, AFollowListLoadThatIsSupersededIsDropped)
{
    FollowList list;
    QSignalSpy loaded(&list, &FollowList::loaded);
    manager.answer(QStringLiteral("method=getfollowlist"),
                   Answer::reply(200, R"({"RetCode":0,"userlist":[{"nickname":"粉丝"}]})").after(100));
    list.load(FollowList::Kind::Fans, QStringLiteral("42"));
    TestEnvironment::processEvents(); // the request goes out with the late answer
    manager.answer(QStringLiteral("method=gettolist"),
                   Answer::reply(200, R"({"RetCode":0,"userlist":[{"nickname":"关注"}]})"));
    list.load(FollowList::Kind::Follows, QStringLiteral("42"));

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.size() >= 1; }));
    settle(200);
    EXPECT_EQ(loaded.size(), 1) << "the late reply of the first load changes nothing";
    EXPECT_EQ(namesOf(list.users(), QStringLiteral("nickname")), QStringList{"关注"});
    EXPECT_EQ(lastQuery(QStringLiteral("getfollowlist")).queryItemValue(QStringLiteral("touserid")), "42");
    EXPECT_EQ(lastQuery(QStringLiteral("gettolist")).queryItemValue(QStringLiteral("fromuserid")), "42");
}

} // namespace
