/*
 * Drives TodayRankFetch against a simulated service host that answers apprank with preloaded JSON
 * or with a deferred responder. downloadtodayrank is throttled by the stored snapshot's age and
 * the last upload time, and returns whether it sent. A successful reply emits completed with the
 * users, and writes a snapshot of rank, total and miss when the own user is listed.
 * downloadWithoutSnapshot fetches only the list. Further tests cover the request's bounds, stale
 * replies, failures and 64-bit ids.
 */
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "ranking/RankTable.h"
#include "ranking/RankingReply.h"
#include "ranking/RankingRequests.h"
#include "ranking/TodayRankFetch.h"
#include "ranking/TodayRankSnapshot.h"
#include "tests/ranking/RankingFixtures.h"
#include "tests/support/ServiceHostTest.h"
#include "store/WatchDataManager.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace RankingFixtures;

namespace {

constexpr qint64 kOwnId = 10001;
// No sync's records ever reached the host.
const QDateTime kNeverUploaded;

// Builds one user entry as apprank returns it, with the lowercase avatar key that
// QZUser::initRankWithDic reads.
QJsonObject entry(qint64 id, qint64 steps)
{
    return {{"UserId", id}, {"TodaySteps", steps}, {"Nickname", QStringLiteral("u%1").arg(id)},
            {"headImgUrl", "http://h/a.png"}};
}

// `count` users with falling steps, the own user at `ownIndex` (none when -1).
QJsonArray ranking(int count, int ownIndex)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(entry(i == ownIndex ? kOwnId : 20000 + i, 50000 - i * 1000));
    return data;
}

class TodayRankFetchTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        fixClock();
        UserDefaults::standardUserDefaults().setInteger(kOwnId, PreferenceKeys::UserId);
    }

    // Preloads the next apprank answer on register.do with the given RetCode and data array.
    void reply(const QJsonArray &data, qint64 retCode = 0)
    {
        host.preloadJson("register.do", "apprank", QJsonObject{{"RetCode", retCode}, {"data", data}});
    }

    TodayRankFetch fetch;
};

} // namespace

// A snapshot asked before a sync's records last reached the host ranks
// without them: it holds nothing back, however young.
TEST_F(TodayRankFetchTest, ThrottleMeasuresWholeSecondsFromTheLastSnapshotTakenAfterTheLastUpload)
{
    struct Case
    {
        const char *name;
        qint64 snapshotAgeS;
        qint64 uploadAgeS; // -1: never
        bool sends;
    };
    // A snapshot 600 s old holds the fetch back while one 601 s old lets it send, so the limit is
    // 600 whole seconds inclusive. A snapshot dated in the future sends. With an upload 200 s ago,
    // a 300 s snapshot predates it and sends; with an upload 400 s ago, the same snapshot is newer
    // and holds back.
    const Case cases[] = {
        {"600 s", 600, -1, false},
        {"601 s", 601, -1, true},
        {"in the future", -30, -1, true},
        {"300 s, asked before the last upload", 300, 200, true},
        {"300 s, asked after the last upload", 300, 400, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSnapshot(1, 1, 0, kNow.addSecs(-c.snapshotAgeS));
        const QDateTime lastUpload = c.uploadAgeS < 0 ? QDateTime() : kNow.addSecs(-c.uploadAgeS);
        EXPECT_EQ(fetch.downloadtodayrank(lastUpload), c.sends);
    }
    // Three of the five cases send, so exactly three apprank requests reach the host.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "apprank").size() == 3; }));
}

// Two fetches out at once, the later answered first: the earlier's answer,
// ranked from less of the day, does not replace the later's.
TEST_F(TodayRankFetchTest, AnEarlierRequestAnsweredLastKeepsTheLaterSnapshot)
{
    SimReply::Responder first;
    // The first request's answer is held in a responder, so it can be released after the later
    // fetch has completed.
    host.preload("register.do", "apprank", SimReply::later([&](SimReply::Responder r) { first = std::move(r); }));
    TodayRankFetch earlier;
    QSignalSpy earlierDone(&earlier, &TodayRankFetch::completed);
    ASSERT_TRUE(earlier.downloadtodayrank(kNeverUploaded));
    // Waiting for the responder makes sure the earlier request reached the host before the clock
    // moves on.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(first); }));

    fixClock(kNow.addSecs(5));
    // The later fetch runs five seconds on and lists the own user first, which gives rank 1.
    reply(ranking(4, 0));
    QSignalSpy done(&fetch, &TodayRankFetch::completed);
    ASSERT_TRUE(fetch.downloadtodayrank(kNeverUploaded));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return done.count() == 1; }));
    ASSERT_EQ(TodayRankSnapshot::read().rank, 1);

    // This earlier reply lists the own user fourth.
    ASSERT_TRUE(first(SimReply::json(QJsonObject{{"RetCode", 0}, {"data", ranking(4, 3)}})));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return earlierDone.count() == 1; }));
    const TodayRankSnapshot kept = TodayRankSnapshot::read();
    EXPECT_EQ(kept.ranktime, kNow.addSecs(5));
    EXPECT_EQ(kept.rank, 1);
}

TEST_F(TodayRankFetchTest, AsksForTodaysBoundsInOrder)
{
    reply({});
    QSignalSpy done(&fetch, &TodayRankFetch::completed);
    ASSERT_TRUE(fetch.downloadtodayrank(kNeverUploaded));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return done.count() == 1; }));
    const QList<SimRequest> sent = host.requestsTo("register.do", "apprank");
    ASSERT_EQ(sent.size(), 1);
    const qint64 begin = midnight(0);
    // The end bound is 23:59:59 of the same day in ms, that is begin + 86,399,000.
    const qint64 end = begin + (23 * 3600 + 59 * 60 + 59) * 1000LL;
    // The whole raw query string is compared, so the order of the parameters matters.
    EXPECT_EQ(sent.first().rawQuery,
              QStringLiteral("method=apprank&qzuserid=10001&begintime=%1&endtime=%2").arg(begin).arg(end));
}

TEST_F(TodayRankFetchTest, KeepsTheOwnPlaceOnlyWhenTheReplyListsTheOwnUser)
{
    struct Case
    {
        const char *name;
        QJsonArray data;
        qint64 rank, total, miss, percent;
    };
    // rank is index + 1 and total is the list length. For index 9 of 40 the own steps are 41000
    // against the leader's 50000, giving a miss of 9000; the leader's miss is 0. The percents fit
    // (total − rank) / total × 100: 4/5, 0/1 and 30/40.
    const Case cases[] = {
        {"the leader", ranking(5, 0), 1, 5, 0, 80},
        {"alone", ranking(1, 0), 1, 1, 0, 0},
        {"index 9 of 40", ranking(40, 9), 10, 40, 9000, 75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing Ranktime clears the previous case's snapshot time, so the throttle does not
        // hold back this case's fetch.
        UserDefaults::standardUserDefaults().removeObjectForKey(PreferenceKeys::Ranktime);
        reply(c.data);
        QSignalSpy done(&fetch, &TodayRankFetch::completed);
        ASSERT_TRUE(fetch.downloadtodayrank(kNeverUploaded));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return done.count() == 1; }));
        const TodayRankSnapshot snapshot = TodayRankSnapshot::read();
        EXPECT_EQ(snapshot.ranktime, kNow);
        EXPECT_EQ(snapshot.rank, c.rank);
        EXPECT_EQ(snapshot.ranktotal, c.total);
        EXPECT_EQ(snapshot.rankmiss, c.miss);
        EXPECT_EQ(TodayRankSnapshot::beatenPercent(snapshot.rank, snapshot.ranktotal), c.percent);
    }
}

TEST_F(TodayRankFetchTest, AReplyWithoutTheOwnUserOrDataKeepsTheSnapshotAndStillCompletes)
{
    const QDateTime earlier = kNow.addSecs(-3600);
    for (const QJsonArray &data : {ranking(3, -1), QJsonArray()}) {
        // The snapshot is an hour old, past the 600 s throttle, so each fetch is sent. One list
        // lacks the own user and the other is empty, and neither may overwrite the snapshot.
        writeSnapshot(4, 9, 120, earlier);
        reply(data);
        QSignalSpy done(&fetch, &TodayRankFetch::completed);
        ASSERT_TRUE(fetch.downloadtodayrank(kNeverUploaded));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return done.count() == 1; }));
        const TodayRankSnapshot snapshot = TodayRankSnapshot::read();
        EXPECT_EQ(snapshot.ranktime, earlier);
        EXPECT_EQ(snapshot.rank, 4);
        EXPECT_EQ(snapshot.ranktotal, 9);
    }
}

TEST_F(TodayRankFetchTest, AFailedReplyNeitherWritesNorCompletes)
{
    // RetCode 1 marks the reply as failed.
    reply(ranking(3, 0), 1);
    QSignalSpy done(&fetch, &TodayRankFetch::completed);
    ASSERT_TRUE(fetch.downloadtodayrank(kNeverUploaded));
    // The test waits for the request itself, because completed must not fire for this fetch.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "apprank").size() == 1; }));
    // A later, successful fetch completes once: the failed one did not.
    host.clearPreloads();
    reply(ranking(2, -1));
    // The list fetch skips the throttle. Its reply lacks the own user, so neither fetch writes
    // Ranktime.
    fetch.downloadWithoutSnapshot();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return done.count() == 1; }));
    // processEvents lets any late completed from the failed fetch arrive before the count is
    // checked.
    TestEnvironment::processEvents();
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().contains(PreferenceKeys::Ranktime));
}

TEST_F(TodayRankFetchTest, TheListFetchIgnoresTheThrottleAndWritesNoSnapshot)
{
    // A snapshot 10 s old would hold back downloadtodayrank. The list fetch goes ahead anyway and
    // leaves rank 2 and its time as they were.
    writeSnapshot(2, 2, 5, kNow.addSecs(-10));
    reply(ranking(4, 3));
    QSignalSpy done(&fetch, &TodayRankFetch::completed);
    fetch.downloadWithoutSnapshot();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return done.count() == 1; }));
    EXPECT_EQ(done.first().first().value<QList<QZUser>>().size(), 4);
    EXPECT_EQ(TodayRankSnapshot::read().rank, 2);
    EXPECT_EQ(TodayRankSnapshot::read().ranktime, kNow.addSecs(-10));
}

// Ids use all 64 bits: around 2^53 a double can no longer tell neighbours
// apart, and near 2^63 it cannot hold them at all. The ranking reads them
// from the wire, keeps them in the store and finds the own user by them.
TEST_F(TodayRankFetchTest, IdsAround2To53And2To63SurviveReadersStoreAndOwnUserMatch)
{
    // The ids are 2^53−1, 2^53, 2^53+1, 2^53+3, 2^63−2 and 2^63−1, each paired below with the id
    // one lower.
    const qint64 ids[] = {9007199254740991, 9007199254740992, 9007199254740993, 9007199254740995,
                          9223372036854775806, 9223372036854775807};
    for (const qint64 own : ids) {
        SCOPED_TRACE(own);
        UserDefaults::standardUserDefaults().setInteger(own, PreferenceKeys::UserId);
        UserDefaults::standardUserDefaults().removeObjectForKey(PreferenceKeys::Ranktime);
        // The neighbour first: as doubles the two are one number.
        const QByteArray body = QStringLiteral(R"({"RetCode":0,"data":[)"
                                               R"({"UserId":%1,"TodaySteps":9000,"Nickname":"n"},)"
                                               R"({"UserId":%2,"TodaySteps":4000,"Nickname":"o"}]})")
                                    .arg(own - 1)
                                    .arg(own)
                                    .toUtf8();
        // The body is written as text, so each id reaches the reader with all its digits.
        host.preload("register.do", "apprank", SimReply::text(body));
        QSignalSpy done(&fetch, &TodayRankFetch::completed);
        ASSERT_TRUE(fetch.downloadtodayrank(kNeverUploaded));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return done.count() == 1; }));
        const QList<QZUser> users = done.first().first().value<QList<QZUser>>();
        ASSERT_EQ(users.size(), 2);
        EXPECT_EQ(users[0].userId, own - 1);
        EXPECT_EQ(users[1].userId, own);
        EXPECT_EQ(TodayRankSnapshot::read().rank, 2) << "the own user is the second, not the first";

        const QByteArray dayRanks =
            QStringLiteral(R"({"RetCode":0,"data":[{"UserId":%1,"Rank":3,"Steps":1,"Total":9,"RankTime":%2}]})")
                .arg(own)
                .arg(midnight(1))
                .toUtf8();
        // The same id must survive the getuserdayrank reader and a round trip through the rank
        // table.
        host.preload("rank.do", "getuserdayrank", SimReply::text(dayRanks));
        const auto read = RankingReply::userDayRanks(
            await(RankingRequests::userDayRank(midnight(7), midnight(0))));
        ASSERT_TRUE(read);
        ASSERT_EQ(read->size(), 1);
        EXPECT_EQ(read->first().qzUserId, own);
        // The store is emptied for each id, so weekRows returns only this id's row, which is dated
        // yesterday.
        WatchDataManager::sharedInstanse().deleteAllData();
        ASSERT_TRUE(RankTable::insertUserRankListData(*read));
        const QList<Day_Rank> stored = RankTable::weekRows();
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first().qz_user_id, own);
    }
}
