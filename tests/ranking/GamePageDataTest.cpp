/*
 * Tests GamePageData, which shows the cached reply to "game.do"/"getactivegame" from GameCache and
 * asks the host again when a tick finds a refresh due. An accepted reply is stored and signalled
 * through refreshed. For a competition at stage 8 it also asks "getgameaward" and stores the
 * answer. Each test runs against a ServiceHostTest host that serves preloaded replies and records
 * requests. SetUp fixes the clock and stores the user id before each test, so ticks pass fixed
 * seconds and requests carry a known qzuserid.
 */
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "ranking/GameCache.h"
#include "ranking/GamePageData.h"
#include "tests/ranking/RankingFixtures.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace RankingFixtures;

namespace {

// Stored as the UserId preference in SetUp; the first test expects it back as the request's
// qzuserid value "10001".
constexpr qint64 kOwnId = 10001;
constexpr qint64 kGameId = 42;
// Fixed "now" in seconds; ticks and refresh times in these tests are kNowS plus an offset.
const qint64 kNowS = kNow.toSecsSinceEpoch();

// One-game reply whose Status is the stage; a non-zero retCode makes it a refused reply, which
// must leave cache and page unchanged.
QJsonObject activeReply(qint32 stage, qint32 alreadyin = 0, qint64 gameId = kGameId, qint64 retCode = 0)
{
    const QJsonObject game{{"Id", gameId}, {"Status", stage}, {"Alreadyin", alreadyin}, {"GameName", "春季赛"}};
    return {{"RetCode", retCode}, {"data", QJsonArray{game}}};
}

// Winner i gets QzUserId 500 + i and the i-th nickname; the default of 3 fills user1 to user3.
QJsonObject awardReply(qint64 gameId, int winners = 3)
{
    QJsonArray data;
    for (int i = 0; i < winners; ++i)
        data.append(QJsonObject{{"QzUserId", 500 + i}, {"Nickname", QStringLiteral("冠军%1").arg(i)}});
    return {{"RetCode", 0}, {"GameId", gameId}, {"data", data}};
}

// A file that cannot be opened reads as empty bytes, so the comparisons need no separate existence
// check.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// toJson() indents by default, matching the pretty-printed cache that GamePageData writes; a
// failing ASSERT here returns only from this helper.
void writeFile(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
}

class GamePageDataTest : public ServiceHostTest
{
protected:
    // Base setup runs first, then the fixed clock and the user id, so every request and refresh
    // time in a test sees both.
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        fixClock();
        UserDefaults::standardUserDefaults().setInteger(kOwnId, PreferenceKeys::UserId);
    }

    int sent(const char *method) const { return host.requestsTo("game.do", method).size(); }

    // Waits for exactly count requests: one request too many makes the condition false again
    // instead of passing.
    bool awaitSent(const char *method, int count)
    {
        return TestEnvironment::waitUntil([&] { return sent(method) == count; });
    }

    GamePageData data;
    // Declared after data, so the spy attaches to an already constructed object.
    QSignalSpy refreshed{&data, &GamePageData::refreshed};
};

} // namespace

// Expected text: 3725 s is 1 h 2 min 5 s, giving "1:2:5", and 90000 s gives "25:0:0" because hours
// are not taken modulo 24; an end already past gives the padded "00:00:00", unlike "0:0:0" for
// exactly zero.
TEST(GamePageDataCountdown, CountsDownWithoutLeadingZerosOrWrappedHours)
{
    struct Case
    {
        qint64 leftS;
        const char *text;
    };
    const Case cases[] = {{-1, "00:00:00"}, {0, "0:0:0"}, {3725, "1:2:5"}, {90000, "25:0:0"}};
    for (const Case &c : cases) {
        // The milliseconds of the end are dropped before comparing.
        const qint64 endMs = (kNowS + c.leftS) * 1000 + 999;
        EXPECT_EQ(GamePageData::countdownText(endMs, kNowS), c.text) << c.leftS;
    }
}

// Each call passes now = kNowS + sinceS and last refresh = kNowS. A joined player (any non-zero
// alreadyin) is due only past 30 s, others only past 300 s, and a now before the last refresh is
// always due.
TEST(GamePageDataRefresh, AsksStrictlyAfterTheIntervalOrWhenTheClockWentBack)
{
    struct Case
    {
        const char *name;
        qint64 sinceS;
        qint32 alreadyin;
        bool due;
    };
    const Case cases[] = {{"joined at 30 s", 30, 1, false},  {"joined at 31 s", 31, 1, true},
                          {"alreadyin 2 joins", 31, 2, true}, {"not joined at 300 s", 300, 0, false},
                          {"not joined at 301 s", 301, 0, true}, {"clock set back", -5, 1, true}};
    for (const Case &c : cases)
        EXPECT_EQ(GamePageData::refreshDue(kNowS + c.sinceS, kNowS, c.alreadyin), c.due) << c.name;
}

TEST_F(GamePageDataTest, ACacheIsShownAtOnceAndAskedAgainOnTheFirstTick)
{
    writeFile(GameCache::gamePath(), activeReply(3));
    // load() returns true here because a cached competition exists; its status 3 is shown before
    // any request.
    ASSERT_TRUE(data.load());
    ASSERT_TRUE(data.game().has_value());
    EXPECT_EQ(data.game()->status, 3);

    host.preloadJson("game.do", "getactivegame", activeReply(4, 1));
    // The first tick asks even though no time has passed since load.
    data.tick(kNowS);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() == 1; }));
    EXPECT_EQ(data.game()->status, 4);
    // The refresh time is the tick's time, which the 30 s rule below counts from.
    EXPECT_EQ(data.lastRefreshTime(), kNowS);
    const QList<SimRequest> requests = host.requestsTo("game.do", "getactivegame");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().queryValue("qzuserid"), "10001");
    // The stored cache is the reply object itself, not a reformatted game.
    EXPECT_EQ(QJsonDocument::fromJson(readAll(GameCache::gamePath())).object(), activeReply(4, 1));
    EXPECT_TRUE(readAll(GameCache::gamePath()).contains("\n    ")) << "pretty-printed";

    // Joined now: the next request waits strictly more than 30 s.
    data.tick(kNowS + 30);
    data.tick(kNowS + 31);
    ASSERT_TRUE(awaitSent("getactivegame", 2));
}

// RetCode 1 refuses the reply: the cache bytes, the shown status 3 and the spy count stay as
// before.
TEST_F(GamePageDataTest, ARefusedReplyLeavesTheCacheAsItWas)
{
    writeFile(GameCache::gamePath(), activeReply(3));
    const QByteArray before = readAll(GameCache::gamePath());
    host.preloadJson("game.do", "getactivegame", activeReply(5, 0, kGameId, 1));
    data.load();
    data.tick(kNowS);
    ASSERT_TRUE(awaitSent("getactivegame", 1));
    // A second request proves the first reply has been handled.
    host.preloadJson("game.do", "getactivegame", activeReply(5, 0, kGameId, 1));
    // 400 s is past the 300 s interval for a player who has not joined (alreadyin 0), so a second
    // request is due.
    data.tick(kNowS + 400);
    ASSERT_TRUE(awaitSent("getactivegame", 2));
    TestEnvironment::processEvents();
    EXPECT_EQ(readAll(GameCache::gamePath()), before);
    EXPECT_EQ(data.game()->status, 3);
    EXPECT_EQ(refreshed.count(), 0);
}

// Without a cache, load() returns false and sends the first request at once. At +300 nothing is
// due (strictly more is needed), so only +301 sends the second request.
TEST_F(GamePageDataTest, WithoutACompetitionTheFirstFailedRequestIsRetriedEvery300Seconds)
{
    SimReply broken;
    broken.status = 500;
    host.preload("game.do", "getactivegame", broken);
    EXPECT_FALSE(data.load());
    ASSERT_TRUE(awaitSent("getactivegame", 1));
    data.tick(kNowS + 300);
    host.preloadJson("game.do", "getactivegame", activeReply(2));
    data.tick(kNowS + 301);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() == 1; }));
    EXPECT_EQ(sent("getactivegame"), 2);
    EXPECT_EQ(data.game()->status, 2);
}

// Whether the stored award belongs to this competition or another, load holds no award; exactly
// one request fetches it and rewrites the stored award under id 42.
TEST_F(GamePageDataTest, AFinishedCompetitionShowsItsAwardAfterOneRequest)
{
    struct Case
    {
        const char *name;
        std::optional<qint64> storedAwardOf; // none: no award file
    };
    const Case cases[] = {{"award of this competition", kGameId}, {"award of another", 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears requests so the single-request check counts only this case.
        host.clearRequests();
        writeFile(GameCache::gamePath(), activeReply(8));
        writeFile(GameCache::awardPath(), awardReply(*c.storedAwardOf, 1));
        host.preloadJson("game.do", "getgameaward", awardReply(kGameId));
        GamePageData page;
        QSignalSpy shown(&page, &GamePageData::refreshed);
        page.load();
        EXPECT_FALSE(page.award().has_value()) << "no award is held at load";
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shown.count() == 1; }));
        ASSERT_TRUE(page.award().has_value());
        EXPECT_EQ(page.award()->gameId, kGameId);
        EXPECT_TRUE(page.award()->user3.has_value());
        const QList<SimRequest> asked = host.requestsTo("game.do", "getgameaward");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().queryValue("gameid"), "42");
        EXPECT_EQ(GameCache::cachedAward()->gameId, kGameId);
    }
}

// With no cache files, load asks for the competition; its stage-8 reply and then the award reply
// each emit refreshed, giving two signals.
TEST_F(GamePageDataTest, WithoutAnAwardFileTheFirstReplyIsShownAsSoonAsItIsStored)
{
    host.preloadJson("game.do", "getactivegame", activeReply(8));
    host.preloadJson("game.do", "getgameaward", awardReply(kGameId));
    data.load();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() == 2; }));
    ASSERT_TRUE(data.award().has_value()) << "the winners are drawn on the first opening";
    EXPECT_EQ(data.award()->gameId, kGameId);
    EXPECT_EQ(data.award()->user1->nickName, QStringLiteral("冠军0"));
    EXPECT_TRUE(QFile::exists(GameCache::awardPath()));
    EXPECT_EQ(sent("getgameaward"), 1);

    // The next competition refresh holds the stored award without asking.
    data.tick(kNowS + 301);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() == 3; }));
    EXPECT_EQ(data.award()->gameId, kGameId);
    EXPECT_EQ(sent("getgameaward"), 1);
}

// The stored award is for game 7 while the competition is 42. Each refused award request leaves
// the award file unchanged, holds no award, and is sent once per competition refresh.
TEST_F(GamePageDataTest, AnErrorAwardIsNotStoredAndAskedOncePerRefresh)
{
    writeFile(GameCache::gamePath(), activeReply(8));
    writeFile(GameCache::awardPath(), awardReply(7));
    const QByteArray before = readAll(GameCache::awardPath());
    host.preloadJson("game.do", "getgameaward", QJsonObject{{"RetCode", 1}});
    host.preloadJson("game.do", "getactivegame", activeReply(8));
    data.load();
    ASSERT_TRUE(awaitSent("getgameaward", 1));
    // The next competition refresh asks once more, and only once.
    data.tick(kNowS);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() == 1; }));
    ASSERT_TRUE(awaitSent("getgameaward", 2));
    data.tick(kNowS + 301);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() == 2; }));
    ASSERT_TRUE(awaitSent("getgameaward", 3));
    EXPECT_EQ(readAll(GameCache::awardPath()), before);
    EXPECT_FALSE(data.award().has_value());
}

TEST_F(GamePageDataTest, AnEarlierCompetitionsAwardIsNotHeldUnderTheNextOne)
{
    writeFile(GameCache::gamePath(), activeReply(8));
    host.preloadJson("game.do", "getgameaward", awardReply(kGameId));
    // refresh() is called directly without load(); two refreshed signals arrive before the award
    // for 42 is held.
    data.refresh();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() == 2; }));
    ASSERT_EQ(data.award()->gameId, kGameId);

    // The next competition has ended too, and the host refuses its award.
    host.preloadJson("game.do", "getactivegame", activeReply(8, 0, kGameId + 1));
    host.preloadJson("game.do", "getgameaward", QJsonObject{{"RetCode", 1}});
    data.tick(kNowS + 301);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshed.count() == 3; }));
    ASSERT_TRUE(awaitSent("getgameaward", 2));
    ASSERT_EQ(data.game()->gameId, kGameId + 1);
    // Once game 43 is shown, the award held for game 42 is dropped even though the award for 43
    // was refused.
    EXPECT_FALSE(data.award().has_value()) << "the winners shown belong to the competition shown";
}
