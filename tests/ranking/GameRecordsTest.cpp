/*
 * Tests how ranking records are read from host JSON: Game, GameAward, the list-entry types, the
 * stage title table and the cached competition in GameCache. Each initWithDic reads its keys with
 * exact case. An absent, null or wrongly typed value becomes zero or empty, with the exceptions
 * each test names. Digit strings count as numbers where a test says so. The last test writes raw
 * bytes to GameCache::gamePath() and checks when cachedGame() finds a competition.
 */
#include "platform/core/Sandbox.h"
#include "ranking/EliminatereUser.h"
#include "ranking/Game.h"
#include "ranking/GameAward.h"
#include "ranking/GameCache.h"
#include "ranking/GameStage.h"
#include "ranking/GameUser.h"
#include "ranking/IntegralUser.h"
#include "ranking/SemifinalUser.h"
#include "service/ServiceRequest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Fills every key Game reads. StartTime is a number and EndTime a digit string, and both must be
// read. CreateTime is given in two cases, yet createTime must stay 0.
QJsonObject fullGame()
{
    return QJsonObject{{"Id", 42},
                       {"StartTime", qint64(1709913600000)},
                       {"EndTime", "1710518400000"},
                       {"description", "说明"},
                       {"Status", 3},
                       {"RulesDescription", "规则"},
                       {"AwardDescription", "奖励"},
                       {"CreateTime", 99},
                       {"createTime", 99},
                       {"EntryFee", 10},
                       {"GameName", "春季赛"},
                       {"BgUrl", "http://h/bg.png"},
                       {"SupporterName", "迅鹿"},
                       {"SupporterLink", "http://h/s"},
                       {"LimitLevel", 5},
                       {"JoinNum", 200},
                       {"CurrentTerminateTime", qint64(1710000000000)},
                       {"Alreadyin", 1},
                       {"Liked", 1},
                       {"LikeCount", 17},
                       {"LeftNum", 12},
                       {"GameStatus", "进行中"},
                       {"CurrentTarget", "小组第一"},
                       {"CurrentRank", 4},
                       {"CurrentSteps", 8123},
                       {"CurrentScore", 3},
                       {"MeStatus", 4},
                       {"NextGameUrl", "http://h/next"}};
}

// Winner i has QzUserId 100 + i and KillPeopleNum i + 2, so the third winner has 102 and 4.
QJsonArray winners(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(QJsonObject{{"QzUserId", 100 + i},
                                {"Nickname", QStringLiteral("冠军%1").arg(i)},
                                {"HeadImgUrl", QStringLiteral("http://h/%1.png").arg(i)},
                                {"GameNum", 5},
                                {"KillPeopleNum", i + 2}});
    return data;
}

} // namespace

TEST(GameRecords, GameReadsEveryFieldUnderItsExactKey)
{
    const Game game = Game::initWithDic(fullGame());
    EXPECT_EQ(game.gameId, 42);
    EXPECT_EQ(game.startTime, 1709913600000);
    EXPECT_EQ(game.endTime, 1710518400000);
    EXPECT_EQ(game.gameDescription, "说明");
    EXPECT_EQ(game.status, 3);
    EXPECT_EQ(game.rulesDescription, "规则");
    EXPECT_EQ(game.awardDescription, "奖励");
    EXPECT_EQ(game.createTime, 0) << "never filled, whatever the reply holds";
    EXPECT_EQ(game.entryfee, 10);
    EXPECT_EQ(game.gameName, "春季赛");
    EXPECT_EQ(game.bgUrl, "http://h/bg.png");
    EXPECT_EQ(game.supporterName, "迅鹿");
    EXPECT_EQ(game.supporterLink, "http://h/s");
    EXPECT_EQ(game.limitLevel, 5);
    EXPECT_EQ(game.joinNum, 200);
    EXPECT_EQ(game.currentTerminateTime, 1710000000000);
    EXPECT_EQ(game.alreadyin, 1);
    EXPECT_EQ(game.liked, 1);
    EXPECT_EQ(game.likeCount, 17);
    EXPECT_EQ(game.leftNum, 12);
    EXPECT_EQ(game.gameStatus, "进行中");
    EXPECT_EQ(game.currentTarget, "小组第一");
    EXPECT_EQ(game.currentRank, 4);
    EXPECT_EQ(game.currentSteps, 8123);
    EXPECT_EQ(game.currentScore, 3);
    EXPECT_EQ(game.meStatus, 4);
    EXPECT_EQ(game.nextGameUrl, "http://h/next");
}

// Missing, null and wrongly typed values become 0 or an empty string. A numeric Status may also
// come as the digit string "3". nextGameUrl falls back to the web host only when its key is
// absent, while an empty string or null stays empty. createTime and currentTerminateTime are 0 in
// every case.
TEST(GameRecords, GameTakesAbsentNullAndOddValuesAsZeroOrEmpty)
{
    struct Case
    {
        const char *what;
        QJsonObject dic;
        qint32 status;
        qint32 alreadyin;
        QString gameName;
        QString nextGameUrl;
    };
    const QString web = ServiceRequest::webHost().toString();
    // With an empty web host, the absent and empty NextGameUrl cases would expect the same value
    // and prove nothing.
    ASSERT_FALSE(web.isEmpty());
    const Case cases[] = {
        {"nothing", {}, 0, 0, "", web},
        {"status as digits", {{"Status", "3"}}, 3, 0, "", web},
        {"status as a number", {{"Status", 3}}, 3, 0, "", web},
        {"null numbers", {{"Status", QJsonValue()}, {"Alreadyin", QJsonValue()}}, 0, 0, "", web},
        {"name that is no string", {{"GameName", 12}}, 0, 0, "", web},
        {"empty next address kept", {{"NextGameUrl", ""}}, 0, 0, "", ""},
        {"next address null reads empty", {{"NextGameUrl", QJsonValue()}}, 0, 0, "", ""},
        {"keys differing in case are not read",
         {{"status", 3}, {"AlreadyIn", 1}, {"gameName", "x"}, {"nextGameUrl", "http://h/n"}},
         0,
         0,
         "",
         web},
    };
    for (const Case &c : cases) {
        const Game game = Game::initWithDic(c.dic);
        EXPECT_EQ(game.status, c.status) << c.what;
        EXPECT_EQ(game.alreadyin, c.alreadyin) << c.what;
        EXPECT_EQ(game.gameName, c.gameName) << c.what;
        EXPECT_EQ(game.nextGameUrl, c.nextGameUrl) << c.what;
        EXPECT_EQ(game.createTime, 0) << c.what;
        EXPECT_EQ(game.currentTerminateTime, 0) << c.what;
    }
}

// At most kWinners places are filled, taken from the first entries of data. GameId may be a number
// or a digit string, but "gameid" in lower case is not read and gives 0.
TEST(GameRecords, AwardKeepsTheFirstThreeWinnersAndItsIdOnlyWhenSent)
{
    struct Case
    {
        const char *what;
        QJsonObject reply;
        int present;
        qint64 gameId;
    };
    const Case cases[] = {
        {"five winners", {{"GameId", 42}, {"data", winners(5)}}, 3, 42},
        {"one winner", {{"GameId", "42"}, {"data", winners(1)}}, 1, 42},
        {"no GameId", {{"RetCode", 0}, {"data", winners(3)}}, 3, 0},
        {"error reply", {{"RetCode", 1}}, 0, 0},
        {"gameid in lower case", {{"gameid", 42}, {"data", winners(2)}}, 2, 0},
    };
    for (const Case &c : cases) {
        const GameAward award = GameAward::initWithDic(c.reply);
        EXPECT_EQ(award.gameId, c.gameId) << c.what;
        for (int place = 0; place < GameAward::kWinners; ++place)
            EXPECT_EQ(award.user(place).has_value(), place < c.present) << c.what << " place " << place;
    }
    // Maps the third entry's keys onto user3: QzUserId to qzUserId, HeadImgUrl to header_image_url
    // and KillPeopleNum to killPeopleNum.
    const GameAward award = GameAward::initWithDic({{"GameId", 42}, {"data", winners(3)}});
    ASSERT_TRUE(award.user3);
    EXPECT_EQ(award.user3->qzUserId, 102);
    EXPECT_EQ(award.user3->nickName, "冠军2");
    EXPECT_EQ(award.user3->header_image_url, "http://h/2.png");
    EXPECT_EQ(award.user3->gameNum, 5);
    EXPECT_EQ(award.user3->killPeopleNum, 4);
}

// One entry carries keys for every type, and each type takes its own.
TEST(GameRecords, ListEntriesReadTheirOwnKeys)
{
    const QJsonObject entry{{"UserId", "10001"},      {"QzUserId", 7},       {"FirstStep", 8000},
                            {"finalScore", 6},        {"FinalScore", 9},     {"Nickname", "阿鹿"},
                            {"HeadImgUrl", "http://h/a.png"}, {"headImgUrl", "http://h/lower.png"},
                            {"Steps", 5400},          {"Score", 4},          {"TodaySteps", 9100}};
    const GameUser ranked = GameUser::initWithDic(entry);
    // GameUser takes its id from the digit string under "UserId" (10001), not from QzUserId 7.
    EXPECT_EQ(ranked.qzUserId, 10001);
    EXPECT_EQ(ranked.firstStep, 8000);
    EXPECT_EQ(ranked.finalScore, 6) << "\"finalScore\" with a lower-case f";
    EXPECT_EQ(ranked.nickName, "阿鹿");
    // Only "HeadImgUrl" is read; the lower-case variant is ignored.
    EXPECT_EQ(ranked.headImgUrl, "http://h/a.png");

    // EliminatereUser reads "UserId" when present and otherwise "QzUserId", as the next check
    // shows.
    const EliminatereUser qualifier = EliminatereUser::initWithDic(entry);
    EXPECT_EQ(qualifier.steps, 5400);
    EXPECT_EQ(qualifier.userId, 10001);
    EXPECT_EQ(qualifier.headerUrl, "http://h/a.png");
    // The award reply names the user "QzUserId".
    EXPECT_EQ(EliminatereUser::initWithDic({{"QzUserId", 7}, {"Steps", "12"}}).userId, 7);
    // Without a Steps key, steps is 0.
    EXPECT_EQ(EliminatereUser::initWithDic({{"Nickname", "x"}}).steps, 0);

    const IntegralUser points = IntegralUser::initWithDic(entry);
    EXPECT_EQ(points.steps, 5400);
    EXPECT_EQ(points.score, 4);
    EXPECT_EQ(points.nickName, "阿鹿");

    // SemifinalUser adds todaySteps from "TodaySteps" to the shared steps and header address.
    const SemifinalUser semi = SemifinalUser::initWithDic(entry);
    EXPECT_EQ(semi.steps, 5400);
    EXPECT_EQ(semi.todaySteps, 9100);
    EXPECT_EQ(semi.headerUrl, "http://h/a.png");
}

// Stages 0 and 9 lie outside the table: menu and list titles are empty, and the live title is the
// bare base. Stage 8 keeps stage 7's menu title but has no list title and falls back to the bare
// live title.
TEST(GameRecords, StageTableGivesEachPageItsTitles)
{
    struct Case
    {
        qint32 stage;
        const char *menu;
        const char *list;
        const char *live;
    };
    const Case cases[] = {
        {0, "", "", "实时排行榜"},
        {1, "参赛选手", "报名人员", "实时排行榜-报名"},
        {2, "入围赛", "入围赛", "实时排行榜-入围赛"},
        {3, "积分赛第一轮", "积分赛第一轮", "实时排行榜-积分赛第一轮"},
        {5, "积分赛第三轮", "积分赛第三轮", "实时排行榜-积分赛第三轮"},
        {6, "半决赛", "半决赛", "实时排行榜-半决赛"},
        {7, "决赛", "决赛", "实时排行榜-决赛"},
        {8, "决赛", "", "实时排行榜"},
        {9, "", "", "实时排行榜"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GameStage::menuTitle(c.stage), QString::fromUtf8(c.menu)) << c.stage;
        EXPECT_EQ(GameStage::stageListTitle(c.stage), QString::fromUtf8(c.list)) << c.stage;
        EXPECT_EQ(GameStage::liveRankingTitle(c.stage), QString::fromUtf8(c.live)) << c.stage;
    }
}

TEST(GameRecords, CacheNamesACompetitionOnlyWhenTheFileHoldsOne)
{
    EXPECT_FALSE(GameCache::cachedGame()) << "no file";
    // Overwrites the cache file with raw bytes; a failing ASSERT leaves only the lambda.
    const auto write = [](const QByteArray &bytes) {
        QFile file(GameCache::gamePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // In order: not JSON, a top-level array, no data, empty data, and data whose element is no
    // object. Each must yield no competition.
    for (const QByteArray &bytes : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{\"RetCode\":0}"),
                                    QByteArray("{\"RetCode\":0,\"data\":[]}"), QByteArray("{\"data\":[3]}")}) {
        write(bytes);
        EXPECT_FALSE(GameCache::cachedGame()) << bytes.constData();
    }
    // Two games in data, the older (id 41) first.
    QJsonObject older = fullGame();
    older.insert("Id", 41);
    write(QJsonDocument(QJsonObject{{"RetCode", 0}, {"data", QJsonArray{older, fullGame()}}}).toJson());
    const auto game = GameCache::cachedGame();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->gameId, 42) << "the last element is the current competition";
    // The cache file lies under the sandbox's documents directory.
    EXPECT_TRUE(GameCache::gamePath().startsWith(Sandbox::documents()));
}
