// The Circle's moment lists and flows without a window: the fake network
// manager answers each call with a reply, a refusal, a reply without its
// result code, a transport failure or a late reply, and the rows, the cache
// and the signals show what each outcome does.
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "circle/CircleFeed.h"
#include "circle/CircleRequests.h"
#include "circle/MomentCache.h"
#include "circle/MomentsReply.h"
#include "circle/PublishMomentFlow.h"
#include "circle/RelationService.h"
#include "circle/UserMoments.h"
#include "app/UserSession.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "service/ServiceRequest.h"
#include "service/UnknownWrites.h"
#include "tests/support/FakeNetworkAccessManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QUrlQuery>

#include <optional>

namespace {

using Answer = FakeNetworkAccessManager::Answer;

// The signed-in user. The constructor stores it as UserId, and every moment built here is posted
// by it.
constexpr qint64 kOwnUserId = 77;
constexpr qint64 kStart = 1700000000000;

// Minimal host answers: RetCode 0 is the accepted case and RetCode 3 a refusal.
const QByteArray kOk = R"({"RetCode":0})";
const QByteArray kRefused = R"({"RetCode":3})";
const QByteArray kNoCode = R"({"other":1})";

// A font-free text measure, 10 per unit of length, given to the lists so row layout is the same on
// any machine; a three-unit cluster measures 30.
qreal fixedWidth(QStringView cluster)
{
    return 10.0 * cluster.size();
}

WFMessageBody moment(qint64 id, qint64 time)
{
    WFMessageBody body;
    body.posterMomentId = id;
    body.posterQzUserId = kOwnUserId;
    body.posterTime = time;
    body.posterContent = QStringLiteral("第%1条").arg(id);
    body.posterName = QStringLiteral("小鹿");
    return body;
}

// Builds an accepted moments reply with one item per id, in the given order. createTime is kStart
// + id, so a larger id is newer, and an empty id list yields an empty moments array.
QByteArray momentsReply(const QList<qint64> &ids)
{
    QByteArray items;
    for (qint64 id : ids) {
        if (!items.isEmpty())
            items += ',';
        items += QStringLiteral(R"({"momentsId":%1,"createTime":%2,"qzUserId":77,"textContent":"t%1"})")
                     .arg(id)
                     .arg(kStart + id)
                     .toUtf8();
    }
    return R"({"RetCode":0,"moments":[)" + items + "]}";
}

// Ids in list order, so one comparison checks both which moments are there and their order.
QList<qint64> idsOf(const QList<WFMessageBody> &bodies)
{
    QList<qint64> ids;
    for (const WFMessageBody &body : bodies)
        ids.append(body.posterMomentId);
    return ids;
}

class MomentFlows : public testing::Test
{
protected:
    // Every HttpClient request goes to the fake manager, and UserId is set before any list is
    // built.
    MomentFlows()
    {
        HttpClient::setNetworkAccessManager(&manager);
        UserDefaults::standardUserDefaults().setInteger(kOwnUserId, PreferenceKeys::UserId);
    }

    // The cache holds these moments, newest first, as a feed reply leaves it.
    static void seedCache(const QList<qint64> &ids)
    {
        QList<WFMessageBody> moments;
        for (qint64 id : ids)
            moments.append(moment(id, kStart + id));
        // A temporary cache is enough: storeFeedReply writes to the shared store, which the lists
        // read later.
        MomentCache().storeFeedReply(moments);
    }

    // Sends a request that the fake manager answers after `delayMs` and
    // waits for it: calls sent before it whose answers come no later have
    // been answered too.
    void settle(int delayMs = 0)
    {
        // gettopshow serves only as a marker. Its answer carries the delay, so waiting for it
        // waits out every earlier answer scheduled at the same or a shorter delay.
        manager.answer(QStringLiteral("gettopshow"), Answer::reply(200, kOk).after(delayMs));
        bool done = false;
        ServiceRequest::send(CircleRequests::getTopShow(), nullptr, [&done](const HttpResult &) { done = true; });
        ASSERT_TRUE(TestEnvironment::waitUntil([&done] { return done; }));
    }

    FakeNetworkAccessManager manager;
};

// The first load is answered after 100 ms and the second at once. The second load's ids must
// stand, and the late first reply must be ignored.
TEST_F(MomentFlows, AUserMomentsLoadThatIsSupersededIsDropped)
{
    UserMoments moments(fixedWidth);
    moments.setUserID(QString::number(kOwnUserId));
    QSignalSpy ended(&moments, &UserMoments::refreshEnded);

    manager.answer(QStringLiteral("getownmoments"), Answer::reply(200, momentsReply({1, 2})).after(100));
    moments.requestData();
    // The request goes out on a later turn and takes the rule it finds then.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return manager.requests.size() == 1; }));
    // The getownmoments rule is replaced only after the first request is out, so that request
    // keeps its delayed {1, 2} answer.
    manager.answer(QStringLiteral("getownmoments"), Answer::reply(200, momentsReply({9})));
    moments.requestData();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == 1; }));
    EXPECT_EQ(idsOf(moments.contentDataSource()), QList<qint64>{9});
    // The first load's reply comes later still; it must change nothing.
    settle(200);
    EXPECT_EQ(ended.size(), 1) << "a superseded load does not end the refresh again";
    EXPECT_EQ(idsOf(moments.contentDataSource()), QList<qint64>{9});
    EXPECT_EQ(moments.tableDataSource().size(), 1) << "rows and moments change together";
}

// After one good load of {4, 3}, each failure kind must still end the refresh once and must keep
// the loaded moments.
TEST_F(MomentFlows, AUserMomentsLoadThatFailsKeepsTheRowsAndEnds)
{
    UserMoments moments(fixedWidth);
    moments.setUserID(QString::number(kOwnUserId));
    QSignalSpy ended(&moments, &UserMoments::refreshEnded);
    manager.answer(QStringLiteral("getownmoments"), Answer::reply(200, momentsReply({4, 3})));
    moments.requestData();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == 1; }));

    const struct
    {
        const char *label;
        Answer answer;
    } cases[] = {
        {"refused", Answer::reply(200, kRefused)},
        {"transport failure", Answer::failure(QNetworkReply::ConnectionRefusedError)},
        {"not JSON", Answer::reply(200, "<html>busy</html>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("getownmoments"), c.answer);
        // Counting from the signal total before the call lets each case wait for its own end
        // rather than an earlier one.
        const qsizetype before = ended.size();
        moments.requestData();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == before + 1; }));
        EXPECT_EQ(idsOf(moments.contentDataSource()), (QList<qint64>{4, 3}));
    }
}

// Each case likes a different row. The row turns liked at once; after the reply, only an accepted
// like reaches the cache, and a refused one is rolled back in the row.
TEST_F(MomentFlows, ALikeShowsAtOnceAndReachesTheCacheOnlyWhenTheHostTakesIt)
{
    seedCache({3, 2, 1});
    CircleFeed feed(fixedWidth);
    feed.getDataFromDB();
    ASSERT_EQ(idsOf(feed.contentDataSource()), (QList<qint64>{3, 2, 1}));

    const struct
    {
        const char *label;
        QByteArray body;
        bool cached;
    } cases[] = {
        {"refused", kRefused, false},
        {"taken", kOk, true},
    };
    // row moves on per case, so the refused like lands on moment 3 and the accepted one on moment
    // 2. Each starts unliked with count 0.
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const qint64 id = feed.contentDataSource().at(row).posterMomentId;
        manager.answer(QStringLiteral("likemoment"), Answer::reply(200, c.body));
        EXPECT_TRUE(feed.toggleLike(row));
        EXPECT_TRUE(feed.contentDataSource().at(row).isFavour) << "the heart turns red before the reply";
        EXPECT_EQ(feed.contentDataSource().at(row).favorCount, 1);
        EXPECT_TRUE(feed.tableDataSource().at(row).hasFavour);
        settle();
        // Reads the cache afresh through a new MomentCache and picks the liked flag of the toggled
        // moment.
        bool cachedLike = false;
        for (const WFMessageBody &body : MomentCache().cachedMessageBodies())
            if (body.posterMomentId == id)
                cachedLike = body.isFavour;
        EXPECT_EQ(cachedLike, c.cached);
        EXPECT_EQ(feed.contentDataSource().at(row).isFavour, c.cached) << "a like the host refused goes back";
        EXPECT_EQ(feed.contentDataSource().at(row).favorCount, c.cached ? 1 : 0);
        ++row;
    }
    EXPECT_FALSE(feed.toggleLike(7)) << "a row the list does not hold does nothing";
    // -1 is also outside the list, so the toggle returns false.
    EXPECT_FALSE(feed.toggleLike(-1));
}

// A refused delete and a timed-out delete leave both the rows and the cache as they were. Only an
// accepted delete removes the moment from both and reports its row through momentRemoved.
TEST_F(MomentFlows, ADeletedMomentLeavesRowsAndCacheOnlyWhenTheHostTakesIt)
{
    seedCache({3, 2, 1});
    CircleFeed feed(fixedWidth);
    feed.getDataFromDB();
    QSignalSpy removed(&feed, &MomentList::momentRemoved);

    for (const Answer &failure : {Answer::reply(200, kRefused), Answer::failure(QNetworkReply::TimeoutError)}) {
        manager.answer(QStringLiteral("delmoments"), failure);
        // deleteMoment takes a moment id. Moment 2 sits in row 1, which is the row momentRemoved
        // reports below.
        feed.deleteMoment(2);
        settle();
        EXPECT_EQ(idsOf(feed.contentDataSource()), (QList<qint64>{3, 2, 1}));
        EXPECT_EQ(idsOf(MomentCache().cachedMessageBodies()), (QList<qint64>{3, 2, 1}));
    }
    EXPECT_TRUE(removed.isEmpty());

    manager.answer(QStringLiteral("delmoments"), Answer::reply(200, kOk));
    feed.deleteMoment(2);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return removed.size() == 1; }));
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(idsOf(feed.contentDataSource()), (QList<qint64>{3, 1}));
    EXPECT_EQ(feed.tableDataSource().size(), 2);
    EXPECT_EQ(idsOf(MomentCache().cachedMessageBodies()), (QList<qint64>{3, 1})) << "no rebuild brings it back";
    // The last request carries the moment id, 2, in its query, not the row index.
    EXPECT_TRUE(manager.requests.constLast().url().query().contains(QStringLiteral("momentid=2")));
}

// A failed refresh emits refreshEnded and one message, keeps the cached rows, and asks for no
// counts afterwards.
TEST_F(MomentFlows, AFailedRefreshTellsTheUserAndKeepsTheCachedRows)
{
    seedCache({5, 4});
    // Gives the feed a stored FirstMomentTime, as an earlier feed reply would have left it.
    UserDefaults::standardUserDefaults().setInteger(kStart, PreferenceKeys::FirstMomentTime);
    CircleFeed feed(fixedWidth);
    QSignalSpy ended(&feed, &CircleFeed::refreshEnded);
    QSignalSpy messages(&feed, &MomentList::message);

    manager.answer(QStringLiteral("getmoments"), Answer::failure(QNetworkReply::HostNotFoundError));
    feed.requestData();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == 1; }));
    ASSERT_EQ(messages.size(), 1);
    // A host-not-found failure is reported with the kTimeoutText message.
    EXPECT_EQ(messages.at(0).at(0).toString(), CircleFeed::kTimeoutText);
    EXPECT_EQ(idsOf(feed.contentDataSource()), (QList<qint64>{5, 4}));
    for (const QNetworkRequest &request : std::as_const(manager.requests))
        EXPECT_FALSE(request.url().query().contains(QStringLiteral("getmomentsextra")))
            << "no counts refresh after a failed refresh";
}

// A refresh answered with 7 and 6 puts them ahead of the cached 5 and 4. The counts reply that
// follows sets the unread count and gives moment 7 a like count of 4.
TEST_F(MomentFlows, ARefreshStoresTheNewerMomentsAndTheRowsFollowTheCache)
{
    seedCache({5, 4});
    UserDefaults::standardUserDefaults().setInteger(kStart, PreferenceKeys::FirstMomentTime);
    CircleFeed feed(fixedWidth);
    // Subscribes the feed before the refresh, because its rows are expected to follow the cache
    // once the new moments are stored.
    feed.observeNotifications();
    QSignalSpy counted(&feed, &CircleFeed::countsRefreshed);

    manager.answer(QStringLiteral("getmoments"), Answer::reply(200, momentsReply({7, 6})));
    manager.answer(QStringLiteral("getmomentsextra"),
                   Answer::reply(200, R"({"RetCode":0,"unreadCount":2,"data":[{"MomentsId":7,"Likecount":4}]})"));
    feed.requestData();

    // countsRefreshed comes after the counts reply, which follows the moments reply, so waiting
    // for it covers both.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return counted.size() == 1; }));
    EXPECT_EQ(idsOf(feed.contentDataSource()), (QList<qint64>{7, 6, 5, 4}));
    EXPECT_EQ(feed.unreadCount(), 2);
    EXPECT_EQ(feed.contentDataSource().at(0).favorCount, 4);
}

// A refused page and a timed-out page still emit moreEnded but leave the rows. Only the accepted
// page appends 2 and 1 after 5 and 4.
TEST_F(MomentFlows, AnOlderPageIsAppendedOnlyFromAnAcceptedReply)
{
    seedCache({5, 4});
    CircleFeed feed(fixedWidth);
    feed.getDataFromDB();
    QSignalSpy more(&feed, &CircleFeed::moreEnded);

    const struct
    {
        const char *label;
        Answer answer;
        QList<qint64> rows;
    } cases[] = {
        {"refused", Answer::reply(200, kRefused), {5, 4}},
        {"no reply", Answer::failure(QNetworkReply::TimeoutError), {5, 4}},
        {"accepted", Answer::reply(200, momentsReply({2, 1})), {5, 4, 2, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("getmoments"), c.answer);
        const qsizetype before = more.size();
        feed.newLoadMoreData();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return more.size() == before + 1; }));
        EXPECT_EQ(idsOf(feed.contentDataSource()), c.rows);
        // The table rows must always match the moments in number.
        EXPECT_EQ(feed.tableDataSource().size(), c.rows.size());
    }
}

// A publish counts as created only when RetCode is 0 and MomentId is present. Every other case
// ends in CreateFailed, emits createFailed once and posts no RefreshCircle.
TEST_F(MomentFlows, APublishedMomentCountsOnlyWithRetCodeZeroAndItsId)
{
    const struct
    {
        const char *label;
        Answer answer;
        bool created;
    } cases[] = {
        {"created", Answer::reply(200, R"({"RetCode":0,"MomentId":41})"), true},
        {"refused", Answer::reply(200, R"({"RetCode":1,"MomentId":41})"), false},
        {"no result code", Answer::reply(200, R"({"MomentId":41})"), false},
        {"no moment id", Answer::reply(200, kOk), false},
        {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError), false},
    };
    // A publish reads the own moments first, so getownmoments gets an empty accepted list in every
    // case.
    manager.answer(QStringLiteral("getownmoments"), Answer::reply(200, momentsReply({})));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("addMoment"), c.answer);
        // The observer and counter are made fresh for each case, so refreshes holds only this
        // case's posts.
        QObject observer;
        int refreshes = 0;
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::RefreshCircle,
                                                        [&refreshes](const Notification &) { ++refreshes; });
        // The flow is made with new and watched through QPointer. It deletes itself when done, and
        // the pointer turning null is the wait condition.
        QPointer<PublishMomentFlow> flow = new PublishMomentFlow;
        QSignalSpy states(flow.data(), &PublishMomentFlow::stateChanged);
        QSignalSpy failed(flow.data(), &PublishMomentFlow::createFailed);
        flow->publish(QStringLiteral("今天走了一万步"), {});
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return flow.isNull(); })) << "the flow frees itself when ended";
        // The last stateChanged value is the state the flow ended in.
        const auto last = states.constLast().at(0).value<PublishMomentFlow::State>();
        EXPECT_EQ(last, c.created ? PublishMomentFlow::State::Published : PublishMomentFlow::State::CreateFailed);
        EXPECT_EQ(failed.size(), c.created ? 0 : 1);
        EXPECT_EQ(refreshes, c.created ? 1 : 0) << "the feed is told only of a moment that exists";
    }
}

// A publish reads the own moments before it creates; after one whose result
// is unknown, the next publish of the same text reads them again: only a
// moment of that text the host did not list before the first press is the
// earlier one, whatever its stamp says against the phone's clock; a look-up that
// cannot be answered sends nothing new, and the earlier one stays unknown.
TEST_F(MomentFlows, AnUnknownPublishIsLookedForBeforeTheSameTextGoesAgain)
{
    // Host stamps far from kStart, the phone's time: the clocks disagree.
    constexpr qint64 kHost = 1600000000000;
    // One listed moment of the test host: its id, host time and text.
    struct Item
    {
        qint64 id;
        qint64 hostTime;
        const char *text;
    };
    // Builds an accepted getownmoments reply from the items, in the given order; {{40, kHost,
    // text}} lists just moment 40.
    const auto listing = [](const QList<Item> &items) {
        QStringList json;
        for (const Item &item : items)
            json << QStringLiteral(R"({"momentsId":%1,"createTime":%2,"qzUserId":77,"textContent":"%3"})")
                        .arg(item.id)
                        .arg(item.hostTime)
                        .arg(QString::fromUtf8(item.text));
        return (QStringLiteral(R"({"RetCode":0,"moments":[)") + json.join(',') + QStringLiteral("]}")).toUtf8();
    };
    // The listing the host gives before the first press: only moment 40, with the same text.
    const QByteArray before = listing({{40, kHost, "晚到"}});
    // Each case answers the second publish's look-up. sent says whether addMoment goes out;
    // failure is the createFailed kind expected, if any; momentId is the id created() should
    // carry.
    const struct
    {
        const char *label;
        Answer check;
        bool sent;
        std::optional<WriteOutcome::Kind> failure;
        qint64 momentId;
    } cases[] = {
        {"listed since", Answer::reply(200, listing({{41, kHost + 1, "晚到"}, {40, kHost, "晚到"}})), false,
         std::nullopt, 41},
        {"listed since, in the same millisecond", Answer::reply(200, listing({{41, kHost, "晚到"}, {40, kHost, "晚到"}})),
         false, std::nullopt, 41},
        {"only the one listed before", Answer::reply(200, before), true, std::nullopt, 42},
        {"listed since, stamped earlier (the host's clock set back)",
         Answer::reply(200, listing({{40, kHost, "晚到"}, {41, kHost - 60000, "晚到"}})), false, std::nullopt, 41},
        {"another text", Answer::reply(200, listing({{41, kHost + 1, "别的"}})), true, std::nullopt, 42},
        {"check refused", Answer::reply(200, kRefused), false, WriteOutcome::Kind::Unknown, 0},
        {"check silent", Answer::failure(QNetworkReply::TimeoutError), false, WriteOutcome::Kind::Unknown, 0},
        {"host unreachable", Answer::failure(QNetworkReply::ConnectionRefusedError), false,
         WriteOutcome::Kind::Unreachable, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        UserSession::shared().end(); // nothing left unknown from the case before
        manager.answer(QStringLiteral("getownmoments"), Answer::reply(200, before));
        // RemoteHostClosedError on the first addMoment must leave its result Unknown, as the
        // assertion below requires.
        manager.answer(QStringLiteral("addMoment"), Answer::failure(QNetworkReply::RemoteHostClosedError));
        QPointer<PublishMomentFlow> first = new PublishMomentFlow;
        QSignalSpy firstFailed(first.data(), &PublishMomentFlow::createFailed);
        first->publish(QStringLiteral("晚到"), {});
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return first.isNull(); }));
        ASSERT_EQ(firstFailed.size(), 1);
        ASSERT_EQ(firstFailed.first().at(0).value<WriteOutcome>().kind, WriteOutcome::Kind::Unknown);

        // Clearing the request log leaves only the second publish's calls for the checks below.
        manager.requests.clear();
        manager.answer(QStringLiteral("getownmoments"), c.check);
        // If addMoment goes out it is accepted with id 42. So created() carrying 42 means a new
        // moment was made, and 41 means the earlier one was recognised.
        manager.answer(QStringLiteral("addMoment"), Answer::reply(200, R"({"RetCode":0,"MomentId":42})"));
        QPointer<PublishMomentFlow> flow = new PublishMomentFlow;
        QSignalSpy created(flow.data(), &PublishMomentFlow::created);
        QSignalSpy failed(flow.data(), &PublishMomentFlow::createFailed);
        flow->publish(QStringLiteral("晚到"), {});
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return flow.isNull(); }));
        QStringList asked;
        for (const QNetworkRequest &request : manager.requests)
            asked << QUrlQuery(request.url()).queryItemValue(QStringLiteral("method"));
        // The look-up always comes first, before any addMoment.
        EXPECT_EQ(asked.first(), QStringLiteral("getownmoments")) << asked.join(' ').toStdString();
        EXPECT_EQ(asked.contains(QStringLiteral("addMoment")), c.sent) << asked.join(' ').toStdString();
        if (c.failure) {
            ASSERT_EQ(failed.size(), 1);
            EXPECT_EQ(failed.first().at(0).value<WriteOutcome>().kind, *c.failure);
            // The unknown write is looked up by the key that MomentsReply::momentContent builds
            // from the same text.
            EXPECT_TRUE(UnknownWrites::shared().find(MomentsReply::momentContent(QStringLiteral("晚到"))).has_value())
                << "the earlier publish stays unknown";
        } else {
            ASSERT_EQ(created.size(), 1);
            EXPECT_EQ(created.first().at(0).toLongLong(), c.momentId);
            EXPECT_EQ(UnknownWrites::shared().count(), 0) << "settled";
        }
    }
}

// whenOk runs its handler only on RetCode 0. withRetCode passes any code the reply carries,
// including 3, and nothing on a transport failure or a body that is not JSON.
TEST_F(MomentFlows, ARelationCallCountsOnlyWhenItsReplyArrivedWithCodeZero)
{
    const struct
    {
        const char *label;
        Answer answer;
        bool done;
        std::optional<qint64> code;
    } cases[] = {
        {"accepted", Answer::reply(200, kOk), true, 0},
        {"refused", Answer::reply(200, kRefused), false, 3},
        {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError), false, std::nullopt},
        {"not JSON", Answer::reply(200, "busy"), false, std::nullopt},
    };
    const HttpRequest request = CircleRequests::check(9);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The rule key method=check matches the relation call and leaves the gettopshow marker to
        // its own rule.
        manager.answer(QStringLiteral("method=check"), c.answer);
        bool done = false;
        std::optional<qint64> code;
        // Both helpers send the same request, so each case makes two check calls before settle.
        RelationService::whenOk(request, nullptr, [&done](const QJsonObject &) { done = true; });
        RelationService::withRetCode(request, nullptr, [&code](qint64 value) { code = value; });
        settle();
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(code, c.code);
    }
}

} // namespace
