// A user's home data, a moment's comments, the reply notices and the care
// message without a window: the fake network manager answers each call with
// a reply, a refusal, a reply without its result code, a transport failure
// or a late reply, and the objects' state and signals show what each
// outcome does.
#include "app/PreferenceKeys.h"
#include "circle/CareMessageSender.h"
#include "circle/CircleRequests.h"
#include "circle/CommentThread.h"
#include "circle/ReplyNotices.h"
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

// The signed-in user, the other user whose page and moment are shown, and that moment's id.
constexpr qint64 kOwnUserId = 77;
constexpr qint64 kOtherUserId = 88;
constexpr qint64 kMomentId = 500;

// Minimal host answers: RetCode 0 accepts, RetCode 3 refuses, and kNoCode is JSON without any
// result code.
const QByteArray kOk = R"({"RetCode":0})";
const QByteArray kRefused = R"({"RetCode":3})";
const QByteArray kNoCode = R"({"other":1})";

// The ways a call can fail; none of them may count as success.
struct Failure
{
    const char *label;
    Answer answer;
};
// Shared failure answers. Tests that loop over them expect, for each one, no success, no signal
// and unchanged state.
const Failure kFailures[] = {
    {"refused", Answer::reply(200, kRefused)},
    {"no result code", Answer::reply(200, kNoCode)},
    {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError)},
};

// A profile reply with ErrCode 0 for the other user. The sign text and hobby are built from the
// nickname, so the stored values show which reply was taken.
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
        // Every HttpClient request goes to the fake manager, and UserId is set before any object
        // is built.
        HttpClient::setNetworkAccessManager(&manager);
        UserDefaults::standardUserDefaults().setInteger(kOwnUserId, PreferenceKeys::UserId);
    }

    // Waits for a call answered `delayMs` from now: calls sent before it
    // whose answers come no later have been answered too.
    void settle(int delayMs = 0)
    {
        // gettopshow is only a marker. Its delayed answer lets waiting for it also wait for
        // earlier answers due no later.
        manager.answer(QStringLiteral("gettopshow"), Answer::reply(200, kOk).after(delayMs));
        bool done = false;
        ServiceRequest::send(CircleRequests::getTopShow(), nullptr, [&done](const HttpResult &) { done = true; });
        ASSERT_TRUE(TestEnvironment::waitUntil([&done] { return done; }));
    }

    // Requests go out on a later turn of the event loop, and each takes the
    // answer its rule holds then: a test that changes a rule between two
    // requests first waits for the earlier one to be out.
    void waitUntilSent(qsizetype count)
    {
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return manager.requests.size() >= count; }));
    }

    // The query of every request whose address holds `method`.
    QList<QUrlQuery> sent(const QString &method) const
    {
        // Compares the method item exactly, so sent("follow") does not also count unfollow calls.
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
        // The old sign text is written again in each case, so a store made by any failed reply
        // would show.
        defaults.setObject("旧签名", PreferenceKeys::SignText);
        UserHomeData data;
        data.setUserID(QString::number(kOwnUserId));
        // Marked as the own home page, the case in which the test expects the profile to be
        // written to SignText and Hobby.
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
    // Waits for profileChanged, which the accepted reply must emit.
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(PersonInfoData::text(data.personInfo()->nickname), "阿杰");
    EXPECT_EQ(defaults.stringForKey(PreferenceKeys::SignText), "签名阿杰");
    EXPECT_EQ(defaults.stringForKey(PreferenceKeys::Hobby), "爱好阿杰");
}

// The page asks again on each appearance; a slow first reply must not put
// the older data back over the newer one.
TEST_F(PeopleAndCommentFlows, AnOlderHomeReplyArrivingLastIsDropped)
{
    // Two rounds of profile and latest-moment requests: the first round is answered after 100 ms
    // and the second at once. Once both have settled, the second round's values must stand.
    UserHomeData data;
    data.setUserID(QString::number(kOtherUserId));

    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, profile("旧")).after(100));
    manager.answer(QStringLiteral("getlatestmoments"),
                   Answer::reply(200, R"({"RetCode":0,"MomentsContent":"旧","totalmomentscount":1})").after(100));
    data.requestPersonInfoData();
    data.getlastesMoment();
    // Both first-round requests must be out before their rules are replaced.
    waitUntilSent(2);
    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, profile("新")));
    manager.answer(QStringLiteral("getlatestmoments"),
                   Answer::reply(200, R"({"RetCode":0,"MomentsContent":"新","totalmomentscount":2})"));
    data.requestPersonInfoData();
    data.getlastesMoment();

    // A 200 ms settle outlasts the 100 ms replies, so the late first round has arrived and been
    // dropped.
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

// After one accepted pair of calls, each failure leaves both signal counts at one, and the shown
// total and reply text stay as they were.
TEST_F(PeopleAndCommentFlows, TheLatestMomentAndReplyChangeOnlyWithRetCodeZero)
{
    UserHomeData data;
    data.setUserID(QString::number(kOtherUserId));
    // An empty MomentsContent with a picture is shown as kPictureOnly, together with the first
    // picture's URL.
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

// A follow tap before any profile sends nothing. After the profile, each failed follow leaves
// isFollowed false and emits nothing. An accepted follow, then an accepted unfollow, flip the
// state and emit followChanged with the new value.
TEST_F(PeopleAndCommentFlows, FollowingWaitsForTheProfileAndCountsOnlyWithRetCodeZero)
{
    UserHomeData data;
    data.setUserID(QString::number(kOtherUserId));
    // No profile has loaded yet, so there is no user to follow.
    data.toggleFollow();
    settle();
    EXPECT_TRUE(sent("follow").isEmpty()) << "no user to follow before the profile";

    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, profile("阿杰")));
    data.requestPersonInfoData();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return data.personInfo().has_value(); }));
    QSignalSpy followed(&data, &UserHomeData::followChanged);

    for (const Failure &failure : kFailures) {
        SCOPED_TRACE(failure.label);
        // The key method=follow matches the follow call but not method=unfollow.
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

    // While following, the toggle sends unfollow instead of follow.
    manager.answer(QStringLiteral("method=unfollow"), Answer::reply(200, kOk));
    data.toggleFollow();
    ASSERT_TRUE(followed.wait());
    EXPECT_FALSE(followed.constLast().at(0).toBool());
    EXPECT_FALSE(data.isFollowed());
    EXPECT_EQ(sent("unfollow").size(), 1);
}

// --- a moment's comments ---

QByteArray comments(int count)
{
    // Builds an accepted getcomment reply with comment ids 1 to count, each written by user 1000 +
    // id; comments(2) lists comment 1 by 1001 and comment 2 by 1002.
    QByteArray items;
    for (int i = 1; i <= count; ++i) {
        if (!items.isEmpty())
            items += ',';
        items += QStringLiteral(R"({"CommentId":%1,"FromQzUserId":%2,"TextContent":"c%1"})").arg(i).arg(1000 + i).toUtf8();
    }
    return R"({"RetCode":0,"comment":[)" + items + "]}";
}

class CommentThreadTest : public PeopleAndCommentFlows
{
protected:
    // Every thread here is for moment kMomentId, posted by the other user, with a starting comment
    // count of 2.
    CommentThreadTest() { thread.setMoment(kMomentId, kOtherUserId, 2); }

    CommentThread thread;
    // The spies are declared after thread, and members are built in declaration order, so each spy
    // can connect to an existing thread.
    QSignalSpy ended{&thread, &CommentThread::loadEnded};
    QSignalSpy counts{&thread, &CommentThread::commentCountChanged};
    QSignalSpy sends{&thread, &CommentThread::commentSent};
};

// Of two loads, the later one's single comment must stand and the load must end only once. A later
// refused or failed load still ends, but keeps the comment and the count.
TEST_F(CommentThreadTest, ASupersededLoadIsDroppedAndAFailedOneKeepsTheComments)
{
    manager.answer(QStringLiteral("getcomment"), Answer::reply(200, comments(3)).after(100));
    thread.requestReplyData();
    waitUntilSent(1);
    manager.answer(QStringLiteral("getcomment"), Answer::reply(200, comments(1)));
    thread.requestReplyData();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == 1; }));
    // settle(200) lets the delayed three-comment reply arrive. It must neither replace the one
    // comment taken nor end the load again.
    settle(200);
    EXPECT_EQ(ended.size(), 1) << "the pull-to-refresh ends once";
    EXPECT_EQ(thread.replies().size(), 1);
    EXPECT_EQ(thread.commentCount(), 1);

    const Failure failures[] = {
        {"refused", Answer::reply(200, kRefused)},
        {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError)},
    };
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.label);
        manager.answer(QStringLiteral("getcomment"), failure.answer);
        const qsizetype before = ended.size();
        thread.requestReplyData();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == before + 1; })) << "the refresh still ends";
        EXPECT_EQ(thread.replies().size(), 1);
        EXPECT_EQ(thread.commentCount(), 1);
    }
}

TEST_F(CommentThreadTest, ACommentGoesToThePosterAndAReplyToItsCommentsWriter)
{
    ReplyInfoData target;
    // Writer 1002 and comment 2 match the second entry of comments(2).
    target.fromQzUserId = 1002;
    target.commentId = 2;
    const struct
    {
        const char *label;
        std::optional<ReplyInfoData> replyTo;
        QString toUser;
        QString replyComment;
    } cases[] = {
        {"comment", std::nullopt, QString::number(kOtherUserId), "0"},
        {"reply", target, "1002", "2"},
    };
    // Both rules are set once and serve both cases, since each send also reads the comments.
    manager.answer(QStringLiteral("addcomment"), Answer::reply(200, kOk));
    manager.answer(QStringLiteral("getcomment"), Answer::reply(200, comments(2)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A plain comment goes to the poster with replycommentid 0; a reply goes to the target
        // comment's writer and carries that comment's id.
        ASSERT_TRUE(thread.send(QStringLiteral("一起跑"), c.replyTo));
        ASSERT_TRUE(sends.wait());
        const QUrlQuery query = sent("addcomment").constLast();
        EXPECT_EQ(query.queryItemValue("momentid"), QString::number(kMomentId));
        EXPECT_EQ(query.queryItemValue("touserid"), c.toUser);
        EXPECT_EQ(query.queryItemValue("replycommentid"), c.replyComment);
        EXPECT_EQ(query.queryItemValue("fromuserid"), QString::number(kOwnUserId));
    }
}

TEST_F(CommentThreadTest, OnlyAnAcceptedSendCountsAndReloads)
{
    EXPECT_FALSE(thread.send(QString(), std::nullopt)) << "an empty text sends nothing";

    // Each send first reads the comments, for a look-up should its result be unknown.
    manager.answer(QStringLiteral("getcomment"), Answer::reply(200, comments(2)));
    for (const Failure &failure : kFailures) {
        SCOPED_TRACE(failure.label);
        manager.answer(QStringLiteral("addcomment"), failure.answer);
        ASSERT_TRUE(thread.send(QStringLiteral("早"), std::nullopt));
        ASSERT_TRUE(sends.wait());
        // A failed send still emits commentSent, with a WriteOutcome whose kind is not Accepted.
        EXPECT_NE(sends.constLast().at(0).value<WriteOutcome>().kind, WriteOutcome::Kind::Accepted);
        EXPECT_EQ(thread.commentCount(), 2);
    }
    EXPECT_TRUE(counts.isEmpty());
    EXPECT_TRUE(thread.replies().isEmpty()) << "no reload after a send that did not count";

    // The 50 ms delay keeps the accepted send in flight while a second send is tried.
    manager.answer(QStringLiteral("addcomment"), Answer::reply(200, kOk).after(50));
    manager.answer(QStringLiteral("getcomment"), Answer::reply(200, comments(3)));
    ASSERT_TRUE(thread.send(QStringLiteral("早"), std::nullopt));
    EXPECT_FALSE(thread.send(QStringLiteral("再来"), std::nullopt)) << "one send at a time";
    ASSERT_TRUE(sends.wait());
    EXPECT_EQ(sends.constLast().at(0).value<WriteOutcome>().kind, WriteOutcome::Kind::Accepted);
    ASSERT_FALSE(counts.isEmpty());
    // commentCountChanged carries the new count second: the starting 2 plus this comment gives 3.
    EXPECT_EQ(counts.at(0).at(1).toLongLong(), 3) << "the count grows by one at once";
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return thread.replies().size() == 3; }));
    // Four addcomment calls went out, three failed and one accepted; the send refused while busy
    // added none.
    EXPECT_EQ(sent("addcomment").size(), 4);
}

// --- the reply notices ---

QByteArray momentDetail(qint64 momentId)
{
    // An accepted detail reply holding one moment with the given id. Requests are matched by
    // momentid=N, so each id can have its own rule.
    return QStringLiteral(R"({"RetCode":0,"moments":[{"momentsId":%1,"qzUserId":9,"textContent":"晨跑"}]})")
        .arg(momentId)
        .toUtf8();
}

// An accepted reply lists two notices. A timeout emits nothing and keeps them. A refusal empties
// the list and emits again.
TEST_F(PeopleAndCommentFlows, NoticesAreListedFromAnAcceptedReplyAndEmptiedByARefusedOne)
{
    ReplyNotices notices;
    QSignalSpy changed(&notices, &ReplyNotices::noticesChanged);
    const struct
    {
        const char *label;
        Answer answer;
        qsizetype signals_;
        qsizetype rows;
    } cases[] = {
        {"accepted", Answer::reply(200, R"({"RetCode":0,"data":[{"MomentsId":1},{"MomentsId":2}]})"), 1, 2},
        {"no reply", Answer::failure(QNetworkReply::TimeoutError), 1, 2},
        {"refused", Answer::reply(200, kRefused), 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("getsentreplycontent"), c.answer);
        // Asks for the other user's notices; that user's id must reach the request as qzUserId.
        notices.load(true, QString::number(kOtherUserId));
        settle();
        EXPECT_EQ(changed.size(), c.signals_);
        EXPECT_EQ(notices.notices().size(), c.rows);
    }
    EXPECT_EQ(sent("getsentreplycontent").constLast().queryItemValue("qzUserId"), QString::number(kOtherUserId));
}

TEST_F(PeopleAndCommentFlows, OnlyTheLatestTappedMomentIsAnsweredAndAGoneOneIsMissing)
{
    ReplyNotices notices;
    QSignalSpy found(&notices, &ReplyNotices::momentFound);
    QSignalSpy missing(&notices, &ReplyNotices::momentMissing);

    manager.answer(QStringLiteral("momentid=1"), Answer::reply(200, momentDetail(1)).after(100));
    manager.answer(QStringLiteral("momentid=2"), Answer::reply(200, momentDetail(2)));
    // Moment 1 is tapped first with a slow reply, then moment 2. Only moment 2 is reported found,
    // and the late reply for moment 1 is dropped.
    notices.requestMomentDetail(1);
    notices.requestMomentDetail(2);
    settle(200);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).at(0).toLongLong(), 2);
    EXPECT_TRUE(missing.isEmpty());

    const Failure failures[] = {
        {"refused", Answer::reply(200, kRefused)},
        {"no moment", Answer::reply(200, R"({"RetCode":0,"moments":[]})")},
        {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError)},
    };
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.label);
        manager.answer(QStringLiteral("momentid=3"), failure.answer);
        notices.requestMomentDetail(3);
        // Each failure for moment 3, including an accepted reply that holds no moment, emits
        // momentMissing with id 3.
        ASSERT_TRUE(missing.wait());
        EXPECT_EQ(missing.constLast().at(0).toLongLong(), 3);
    }
    EXPECT_EQ(found.size(), 1);
}

// --- the care message ---

TEST_F(PeopleAndCommentFlows, ACareMessageIsSentOnlyWithRetCodeZeroOneAtATime)
{
    CareMessageSender sender;
    QSignalSpy states(&sender, &CareMessageSender::stateChanged);
    // An empty text is refused at once with EmptyText and causes no state change.
    EXPECT_EQ(sender.send(kOtherUserId, QString()), CareMessageSender::Start::EmptyText);
    EXPECT_TRUE(states.isEmpty());

    // A refusal or a reply without RetCode ends as Failed, a refused connection ends as
    // Unreachable, and only RetCode 0 ends as Sent.
    const struct
    {
        const char *label;
        Answer answer;
        CareMessageSender::State end;
    } cases[] = {
        {"refused", Answer::reply(200, kRefused), CareMessageSender::State::Failed},
        {"no result code", Answer::reply(200, kNoCode), CareMessageSender::State::Failed},
        {"connection refused", Answer::failure(QNetworkReply::ConnectionRefusedError),
         CareMessageSender::State::Unreachable},
        {"accepted", Answer::reply(200, kOk).after(50), CareMessageSender::State::Sent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("sendmessage"), c.answer);
        ASSERT_EQ(sender.send(kOtherUserId, QStringLiteral("多喝水")), CareMessageSender::Start::Sending);
        // A second send while the first is still out is refused as Busy. Requests leave on a later
        // turn of the event loop, so even an instant answer cannot have come back yet.
        EXPECT_EQ(sender.send(kOtherUserId, QStringLiteral("多喝水")), CareMessageSender::Start::Busy);
        // Waits for the state to leave Sending, which each answer must bring about.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sender.state() != CareMessageSender::State::Sending; }));
        EXPECT_EQ(sender.state(), c.end);
    }
    EXPECT_EQ(sent("sendmessage").size(), 4) << "a busy send sends nothing";
    // The message is addressed to the other user through touserid.
    EXPECT_EQ(sent("sendmessage").constLast().queryItemValue("touserid"), QString::number(kOtherUserId));
}

} // namespace
