// The Ranking tab's history fetch and the competition page's like and
// enrolment without a window: the fake network manager answers each call
// with a reply, a refusal, a reply without its result code, a transport
// failure or a late reply, and the store and the signals show what each
// outcome does.
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "ranking/GameActions.h"
#include "ranking/RankHistoryFetch.h"
#include "ranking/RankTable.h"
#include "ranking/RankingRequests.h"
#include "service/ServiceRequest.h"
#include "tests/ranking/RankingFixtures.h"
#include "tests/support/FakeNetworkAccessManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrlQuery>

using namespace RankingFixtures;

namespace {

using Answer = FakeNetworkAccessManager::Answer;
using Part = RankHistoryFetch::Part;

// The fixture stores this under PreferenceKeys::UserId, and the enrolment test expects it back as
// the qzuserid query item "10001".
constexpr qint64 kOwnUserId = 10001;

// Builds an allprovincedayrank body with one province row dated yesterday's midnight. The head
// text goes in before "data": the default gives RetCode 0, a custom head can refuse, and an empty
// head leaves out the result code altogether.
QByteArray provincesReply(const QString &name, const QByteArray &head = R"("RetCode":0,)")
{
    return "{" + head
        + QStringLiteral(R"("data":[{"ProvinceId":1,"ProvinceName":"%1","ActiveLevel":80,"RankTime":%2,"Rank":1}]})")
              .arg(name)
              .arg(midnight(1))
              .toUtf8();
}

// Lists the names of the rows RankTable returns as yesterday's provinces, in its order. The list
// is empty when nothing was stored.
QStringList storedProvinces()
{
    QStringList names;
    for (const Province_Rank &row : RankTable::yesterdayProvinceRows())
        names.append(row.province_name);
    return names;
}

class RankingFlows : public testing::Test
{
protected:
    // Each test pins the clock, routes HttpClient through the fake manager and sets the own user
    // id before it makes any request.
    RankingFlows()
    {
        fixClock();
        HttpClient::setNetworkAccessManager(&manager);
        UserDefaults::standardUserDefaults().setInteger(kOwnUserId, PreferenceKeys::UserId);
    }

    // Sends a request that the fake manager answers after `delayMs` and
    // waits for it: calls sent before it whose answers come no later have
    // been answered too.
    void settle(int delayMs)
    {
        manager.answer(QStringLiteral("getactivegame"), Answer::reply(200, R"({"RetCode":0})").after(delayMs));
        bool done = false;
        // The callback runs only once the reply is handled, so waiting on done means the fake
        // manager has delivered this answer. An ASSERT inside this void helper returns from settle
        // only, not from the calling test.
        ServiceRequest::send(RankingRequests::activeGame(), nullptr, [&done](const HttpResult &) { done = true; });
        ASSERT_TRUE(TestEnvironment::waitUntil([&done] { return done; }));
    }

    // Counts the recorded requests whose URL carries this method query item. manager.requests
    // grows over the whole test, so the counts accumulate.
    int sentTo(const QString &method) const
    {
        int count = 0;
        for (const QNetworkRequest &request : manager.requests)
            count += QUrlQuery(request.url()).queryItemValue(QStringLiteral("method")) == method ? 1 : 0;
        return count;
    }

    FakeNetworkAccessManager manager;
};

TEST_F(RankingFlows, ProvincesAreStoredOnlyFromAnAcceptedReply)
{
    // Only the last case stores anything. The store is checked after every case, so each earlier
    // failure must leave it empty.
    const struct
    {
        const char *label;
        Answer answer;
        bool stored;
    } cases[] = {
        {"refused", Answer::reply(200, provincesReply("上海", R"("RetCode":3,)")), false},
        {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError), false},
        {"not JSON", Answer::reply(200, "<html>busy</html>"), false},
        // A reply without its code reads as code 0.
        {"no result code", Answer::reply(200, provincesReply("北京", "")), true},
    };
    RankHistoryFetch fetch;
    QSignalSpy stored(&fetch, &RankHistoryFetch::stored);
    QSignalSpy failed(&fetch, &RankHistoryFetch::failed);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("allprovincedayrank"), c.answer);
        // stored and failed together grow by exactly one per fetch, so the wait ends on whichever
        // signal this outcome emits.
        const qsizetype before = stored.size() + failed.size();
        fetch.fetchProvinces();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return stored.size() + failed.size() == before + 1; }));
        // stored.size() is cumulative: it stays 0 through the three failing cases and reaches 1
        // only after the last one.
        EXPECT_EQ(stored.size(), c.stored ? 1 : 0);
        EXPECT_EQ(storedProvinces(), c.stored ? QStringList{"北京"} : QStringList{});
    }
    // Both signals carry the finished Part as their first argument, here Provinces for either
    // outcome.
    EXPECT_EQ(stored.first().first().value<Part>(), Part::Provinces);
    EXPECT_EQ(failed.first().first().value<Part>(), Part::Provinces);
}

TEST_F(RankingFlows, ASupersededProvinceLoadIsDropped)
{
    RankHistoryFetch fetch;
    QSignalSpy stored(&fetch, &RankHistoryFetch::stored);
    QSignalSpy failed(&fetch, &RankHistoryFetch::failed);
    // The first load is answered after 100 ms and the second at once, so the second reply lands
    // first. The superseded reply must then be ignored when it arrives.
    manager.answer(QStringLiteral("allprovincedayrank"), Answer::reply(200, provincesReply("上海")).after(100));
    fetch.fetchProvinces();
    manager.answer(QStringLiteral("allprovincedayrank"), Answer::reply(200, provincesReply("北京")));
    fetch.fetchProvinces();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !stored.isEmpty(); }));
    // The first load's reply comes later still; it must change nothing.
    settle(200);
    // settle(200) waited past the 100 ms reply. One stored signal here therefore means the late
    // reply was dropped, not that it is still pending.
    EXPECT_EQ(stored.size(), 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(storedProvinces(), QStringList{"北京"});
}

TEST_F(RankingFlows, FetchMissingAsksOnlyForWhatTheStoreLacksAndAnswersEachPart)
{
    // RetCode 2 refuses the week request while the provinces request succeeds. One fetchMissing
    // call therefore ends in exactly one failed signal and one stored signal.
    manager.answer(QStringLiteral("getuserdayrank"), Answer::reply(200, R"({"RetCode":2})"));
    manager.answer(QStringLiteral("allprovincedayrank"), Answer::reply(200, provincesReply("北京")));
    RankHistoryFetch fetch;
    QSignalSpy stored(&fetch, &RankHistoryFetch::stored);
    QSignalSpy failed(&fetch, &RankHistoryFetch::failed);
    fetch.fetchMissing();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return stored.size() == 1 && failed.size() == 1; }));
    EXPECT_EQ(failed.first().first().value<Part>(), Part::Week) << "a refused week stores nothing";
    EXPECT_EQ(stored.first().first().value<Part>(), Part::Provinces);
    EXPECT_TRUE(RankTable::weekRows().isEmpty());

    // A full week and yesterday's provinces in the store: nothing to ask.
    QList<UserDayRank> week;
    // Rows for one to six days back, with today left out, fill the window that RankTable::weekRows
    // reads.
    for (int back = 1; back <= 6; ++back)
        week.append({kOwnUserId, 3, 100, 10, midnight(back), 0});
    ASSERT_TRUE(RankTable::insertUserRankListData(week));
    fetch.fetchMissing();
    // settle(0) flushes any request the second fetchMissing may have sent. Both counts still at
    // one show that it sent none.
    settle(0);
    EXPECT_EQ(sentTo(QStringLiteral("getuserdayrank")), 1);
    EXPECT_EQ(sentTo(QStringLiteral("allprovincedayrank")), 1);
}

TEST_F(RankingFlows, ALikeAndAnEnrolmentCountOnlyWithCodeZero)
{
    const struct
    {
        const char *label;
        Answer answer;
        bool accepted;
    } cases[] = {
        {"accepted", Answer::reply(200, R"({"RetCode":0})"), true},
        {"refused", Answer::reply(200, R"({"RetCode":1})"), false},
        {"no result code", Answer::reply(200, R"({"other":1})"), true},
        {"no reply", Answer::failure(QNetworkReply::TimeoutError), false},
        {"not JSON", Answer::reply(200, "busy"), false},
    };
    GameActions actions;
    QSignalSpy liked(&actions, &GameActions::likeAnswered);
    QSignalSpy enrolled(&actions, &GameActions::enrollAnswered);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("likegame"), c.answer);
        manager.answer(QStringLiteral("joingame"), c.answer);
        // The spies are cleared for each case, so first() reads this case's bool for like and for
        // enroll.
        liked.clear();
        enrolled.clear();
        actions.like(7);
        actions.enroll(7);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return liked.size() == 1 && enrolled.size() == 1; }));
        EXPECT_EQ(liked.first().first().toBool(), c.accepted);
        EXPECT_EQ(enrolled.first().first().toBool(), c.accepted);
    }
    // enroll is called after like, so the last recorded request is the final case's joingame call.
    // It carries the game id and the own user id from preferences.
    const QUrlQuery enrolment(manager.requests.constLast().url());
    EXPECT_EQ(enrolment.queryItemValue(QStringLiteral("method")), QStringLiteral("joingame"));
    EXPECT_EQ(enrolment.queryItemValue(QStringLiteral("gameid")), QStringLiteral("7"));
    EXPECT_EQ(enrolment.queryItemValue(QStringLiteral("qzuserid")), QStringLiteral("10001"));
}

} // namespace
