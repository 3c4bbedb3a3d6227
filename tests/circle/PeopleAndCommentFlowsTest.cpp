// A user's home data without a window: the fake network manager answers
// each call with a reply, a refusal, a reply without its result code, a
// transport failure or a late reply, and the object's state and signals
// show what each outcome does.
#include "app/PreferenceKeys.h"
#include "circle/CircleRequests.h"
#include "circle/UserHomeData.h"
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
constexpr qint64 kOtherUserId = 88;
constexpr qint64 kMomentId = 500;

const QByteArray kOk = R"({"RetCode":0})";
const QByteArray kRefused = R"({"RetCode":3})";
const QByteArray kNoCode = R"({"other":1})";

// The ways a call can fail; none of them may count as success.
struct Failure
{
    const char *label;
    Answer answer;
};
const Failure kFailures[] = {
    {"refused", Answer::reply(200, kRefused)},
    {"no result code", Answer::reply(200, kNoCode)},
    {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError)},
};

QByteArray profile(const char *nickname, int followed = 0)
{
    return QStringLiteral(R"({"ErrCode":0,"UserId":%1,"Nickname":"%2","signText":"签名%2","Hobby":"爱好%2","followed":%3})")
        .arg(kOtherUserId)
        .arg(QString::fromUtf8(nickname))
        .arg(followed)
        .toUtf8();
}

class PeopleAndCommentFlows : public testing::Test
{
protected:
    PeopleAndCommentFlows()
    {
        HttpClient::setNetworkAccessManager(&manager);
        UserDefaults::standardUserDefaults().setInteger(kOwnUserId, PreferenceKeys::UserId);
    }

    // Waits for a call answered `delayMs` from now: calls sent before it
    // whose answers come no later have been answered too.
    void settle(int delayMs = 0)
    {
        manager.answer(QStringLiteral("gettopshow"), Answer::reply(200, kOk).after(delayMs));
        bool done = false;
        ServiceRequest::send(CircleRequests::getTopShow(), nullptr, [&done](const HttpResult &) { done = true; });
        ASSERT_TRUE(TestEnvironment::waitUntil([&done] { return done; }));
    }

    // The query of every request whose address holds `method`.
    QList<QUrlQuery> sent(const QString &method) const
    {
        QList<QUrlQuery> queries;
        for (const QNetworkRequest &request : manager.requests)
            if (QUrlQuery(request.url()).queryItemValue(QStringLiteral("method")) == method)
                queries.append(QUrlQuery(request.url()));
        return queries;
    }

    FakeNetworkAccessManager manager;
};

// --- a user's home page ---

TEST_F(PeopleAndCommentFlows, TheProfileIsTakenAndStoredOnlyWithErrCodeZero)
{
    const Failure failures[] = {
        {"refused", Answer::reply(200, R"({"ErrCode":1,"Nickname":"错"})")},
        {"no result code", Answer::reply(200, R"({"Nickname":"错"})")},
        {"no reply", Answer::failure(QNetworkReply::TimeoutError)},
    };
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.label);
        defaults.setObject("旧签名", PreferenceKeys::SignText);
        UserHomeData data;
        data.setUserID(QString::number(kOwnUserId));
        data.setIsMyHomePage(true);
        QSignalSpy changed(&data, &UserHomeData::profileChanged);
        manager.answer(QStringLiteral("appgetotheruserinfo"), failure.answer);
        data.requestPersonInfoData();
        settle();
        EXPECT_FALSE(data.personInfo().has_value());
        EXPECT_TRUE(changed.isEmpty());
        EXPECT_EQ(defaults.stringForKey(PreferenceKeys::SignText), "旧签名") << "a failed profile stores nothing";
    }

    UserHomeData data;
    data.setUserID(QString::number(kOwnUserId));
    data.setIsMyHomePage(true);
    QSignalSpy changed(&data, &UserHomeData::profileChanged);
    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, profile("阿杰")));
    data.requestPersonInfoData();
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(PersonInfoData::text(data.personInfo()->nickname), "阿杰");
    EXPECT_EQ(defaults.stringForKey(PreferenceKeys::SignText), "签名阿杰");
    EXPECT_EQ(defaults.stringForKey(PreferenceKeys::Hobby), "爱好阿杰");
}

// The page asks again on each appearance; a slow first reply must not put
// the older data back over the newer one.
TEST_F(PeopleAndCommentFlows, AnOlderHomeReplyArrivingLastIsDropped)
{
    UserHomeData data;
    data.setUserID(QString::number(kOtherUserId));

    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, profile("旧")).after(100));
    manager.answer(QStringLiteral("getlatestmoments"),
                   Answer::reply(200, R"({"RetCode":0,"MomentsContent":"旧","totalmomentscount":1})").after(100));
    data.requestPersonInfoData();
    data.getlastesMoment();
    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, profile("新")));
    manager.answer(QStringLiteral("getlatestmoments"),
                   Answer::reply(200, R"({"RetCode":0,"MomentsContent":"新","totalmomentscount":2})"));
    data.requestPersonInfoData();
    data.getlastesMoment();

    settle(200);
    ASSERT_TRUE(data.personInfo().has_value());
    EXPECT_EQ(PersonInfoData::text(data.personInfo()->nickname), "新");
    EXPECT_EQ(data.momentText(), "新");
    EXPECT_EQ(data.momentsTotal(), 2);

    // In order, each reply is newer than the one shown and is taken.
    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, profile("再新")));
    data.requestPersonInfoData();
    settle();
    EXPECT_EQ(PersonInfoData::text(data.personInfo()->nickname), "再新");
}

TEST_F(PeopleAndCommentFlows, TheLatestMomentAndReplyChangeOnlyWithRetCodeZero)
{
    UserHomeData data;
    data.setUserID(QString::number(kOtherUserId));
    manager.answer(QStringLiteral("getlatestmoments"),
                   Answer::reply(200, R"({"RetCode":0,"MomentsContent":"","pic":[{"picUrl":"http://p/1.jpg"}],"totalmomentscount":4})"));
    manager.answer(QStringLiteral("getlatestreply"),
                   Answer::reply(200, R"({"RetCode":0,"ToNickname":"小鹿","MomentsContent":"晨跑","CommentContent":"早","totalreplycount":9})"));
    QSignalSpy moments(&data, &UserHomeData::latestMomentChanged);
    QSignalSpy replies(&data, &UserHomeData::latestReplyChanged);
    data.getlastesMoment();
    data.getlatestReply();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return moments.size() == 1 && replies.size() == 1; }));
    EXPECT_EQ(data.momentText(), UserHomeData::kPictureOnly);
    EXPECT_EQ(data.momentPicUrl(), "http://p/1.jpg");
    EXPECT_EQ(data.repliesTotal(), 9);

    for (const Failure &failure : kFailures) {
        SCOPED_TRACE(failure.label);
        manager.answer(QStringLiteral("getlatestmoments"), failure.answer);
        manager.answer(QStringLiteral("getlatestreply"), failure.answer);
        data.getlastesMoment();
        data.getlatestReply();
        settle();
        EXPECT_EQ(moments.size(), 1);
        EXPECT_EQ(replies.size(), 1);
        EXPECT_EQ(data.momentsTotal(), 4);
        EXPECT_EQ(data.replyText(), "早");
    }
}

TEST_F(PeopleAndCommentFlows, FollowingWaitsForTheProfileAndCountsOnlyWithRetCodeZero)
{
    UserHomeData data;
    data.setUserID(QString::number(kOtherUserId));
    data.toggleFollow();
    settle();
    EXPECT_TRUE(sent("follow").isEmpty()) << "no user to follow before the profile";

    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, profile("阿杰")));
    data.requestPersonInfoData();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return data.personInfo().has_value(); }));
    QSignalSpy followed(&data, &UserHomeData::followChanged);

    for (const Failure &failure : kFailures) {
        SCOPED_TRACE(failure.label);
        manager.answer(QStringLiteral("method=follow"), failure.answer);
        data.toggleFollow();
        settle();
        EXPECT_TRUE(followed.isEmpty());
        EXPECT_FALSE(data.isFollowed());
    }
    EXPECT_EQ(sent("follow").size(), 3) << "each tap sends a follow while not following";
    EXPECT_EQ(sent("follow").constLast().queryItemValue("touserid"), QString::number(kOtherUserId));

    manager.answer(QStringLiteral("method=follow"), Answer::reply(200, kOk));
    data.toggleFollow();
    ASSERT_TRUE(followed.wait());
    EXPECT_TRUE(followed.constLast().at(0).toBool());
    EXPECT_TRUE(data.isFollowed());

    manager.answer(QStringLiteral("method=unfollow"), Answer::reply(200, kOk));
    data.toggleFollow();
    ASSERT_TRUE(followed.wait());
    EXPECT_FALSE(followed.constLast().at(0).toBool());
    EXPECT_FALSE(data.isFollowed());
    EXPECT_EQ(sent("unfollow").size(), 1);
}

} // namespace
