// The ranking's own tables in the local store: their rules, and the ranks
// of a file an earlier app wrote, when the store still made these tables.
#include "ranking/RankTable.h"
#include "store/WatchDataManager.h"
#include "tests/ranking/RankingFixtures.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace RankingFixtures;

namespace {

constexpr qint64 kStart = 1700000000000;
constexpr qint64 kDayMs = 24 * 3600 * 1000;

// The store file as the earlier app left it (schema 2): every table made by
// the store, the ranks among them, with two day ranks, yesterday's provinces
// and one step record.
void writeEarlierStore()
{
    const QStringList statements = {
        "CREATE TABLE Watch_Data (create_time INTEGER, device_mac TEXT COLLATE NOCASE, end_time INTEGER,"
        " server_id INTEGER, start_time INTEGER, step_type INTEGER, steps INTEGER)",
        "CREATE UNIQUE INDEX Watch_Data_times ON Watch_Data (start_time, end_time)",
        "CREATE TABLE Step_Picture (device_mac TEXT COLLATE NOCASE, qz_user_id INTEGER, picture_url TEXT,"
        " start_time INTEGER)",
        "CREATE TABLE Device_Data (battery NUMERIC, create_time INTEGER, device_group TEXT, device_id TEXT,"
        " device_type TEXT, firm_ver TEXT, mac TEXT COLLATE NOCASE UNIQUE)",
        "CREATE TABLE Day_Rank (qz_user_id INTEGER, rank INTEGER, steps INTEGER, rank_time INTEGER UNIQUE,"
        " create_time INTEGER, total INTEGER)",
        "CREATE TABLE Province_Rank (province_id INTEGER, province_name TEXT, active_level INTEGER,"
        " rank_time INTEGER, rank INTEGER, like_num INTEGER, create_time INTEGER, total NUMERIC)",
        "CREATE INDEX Province_Rank_time ON Province_Rank (rank_time)",
        "CREATE TABLE Moment (moments_id INTEGER UNIQUE, qz_user_id INTEGER, text_content TEXT,"
        " create_time INTEGER, nick_name TEXT, header_image_url TEXT, level_up INTEGER, comment_count INTEGER,"
        " like_count INTEGER, liked INTEGER)",
        "CREATE TABLE Moment_Pic (moments_id INTEGER, pic_url TEXT, pic_index INTEGER,"
        " UNIQUE (moments_id, pic_url))",
        QStringLiteral("INSERT INTO Day_Rank VALUES (10001, 12, 8000, %1, 1700000000, 500)").arg(midnight(3)),
        QStringLiteral("INSERT INTO Day_Rank VALUES (10001, 7, 9100, %1, 1700000000, 480)").arg(midnight(1)),
        QStringLiteral("INSERT INTO Province_Rank VALUES (1, '北京', 80, %1, 1, 10, 1700000000, NULL)").arg(midnight(1)),
        QStringLiteral("INSERT INTO Province_Rank VALUES (2, '西藏', 0, %1, 30, 0, 1700000000, NULL)").arg(midnight(1)),
        "INSERT INTO Watch_Data (start_time, end_time, steps, step_type, server_id, device_mac)"
        " VALUES (1700000000000, 1700000600000, 300, 1, 0, 'AABBCCDDEEFF')",
        "PRAGMA user_version=2",
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(WatchDataManager::storePath());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            ASSERT_TRUE(query.exec(statement)) << qPrintable(statement) << qPrintable(query.lastError().text());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
}

UserDayRank dayRank(qint64 rankTime, qint64 rank)
{
    return {4242, rank, 9000, 120, rankTime, 1700000000};
}

} // namespace

TEST(RankTable, AStoreWrittenByTheEarlierAppKeepsItsRanksAndTheirRules)
{
    fixClock();
    writeEarlierStore();

    const QList<Day_Rank> week = RankTable::weekRows();
    ASSERT_EQ(week.size(), 2);
    EXPECT_EQ(week[0], (Day_Rank{10001, 12, 8000, midnight(3), 1700000000, 500}));
    EXPECT_EQ(week[1].rank, 7);
    ASSERT_EQ(RankTable::yesterdayProvinceRows().size(), 1);
    EXPECT_EQ(RankTable::yesterdayProvinceRows().first().province_name, QStringLiteral("北京"));
    EXPECT_TRUE(RankTable::yesterdayProvincesStored());
    EXPECT_EQ(RankTable::dayRankStamp().rows, 2);

    // The earlier file's day takes the host's later rank; a new day is added.
    ASSERT_TRUE(RankTable::insertUserRankListData({dayRank(midnight(1), 99), dayRank(midnight(2), 5)}));
    const QList<Day_Rank> after = RankTable::weekRows();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[2].rank, 99);
    EXPECT_EQ(after[1].rank, 5);
    EXPECT_EQ(WatchDataManager::sharedInstanse().selectDataWithStartTime(0, 1800000000000, "AABBCCDDEEFF").size(), 1)
        << "the store's own rows stay beside the ranks";
}

// A suite of its own, so that it runs in a process where the ranking has
// not registered its tables yet.
TEST(RankTableFirstUse, TheTablesAreMadeWhenTheStoreIsAlreadyOpenAndAfterARestart)
{
    // Something else opens the store first.
    ASSERT_TRUE(WatchDataManager::sharedInstanse().deleteAllData());
    ASSERT_TRUE(RankTable::insertUserRankListData({dayRank(kStart, 3)}));
    WatchDataManager::resetForTesting();
    // The next open makes nothing anew and loses nothing.
    EXPECT_EQ(RankTable::selectUserDayRankList(kStart - 1, kStart + 1).size(), 1);
}

// The host ranks a day by the records it holds when asked: its later answer
// for a day replaces the stored rank, and an answer that says the same
// changes nothing (no redraw is owed).
TEST(RankTable, AnAnswerReplacesTheRanksOfItsDaysAndSelectsStrictlyInsideTheRange)
{
    const qint64 day0 = kStart;
    ASSERT_FALSE(RankTable::checkUserRankExist(day0));
    ASSERT_TRUE(RankTable::insertUserRankListData({dayRank(day0, 3), dayRank(day0 + kDayMs, 5)}));
    ASSERT_TRUE(RankTable::insertUserRankListData({dayRank(day0, 1), dayRank(day0 + 2 * kDayMs, 7)}));

    EXPECT_TRUE(RankTable::checkUserRankExist(day0));
    const QList<Day_Rank> week = RankTable::selectUserDayRankList(day0 - 1, day0 + 2 * kDayMs);
    ASSERT_EQ(week.size(), 2);
    EXPECT_EQ(week[0], (Day_Rank{4242, 1, 9000, day0, 1700000000, 120}));
    EXPECT_EQ(week[1].rank, 5);

    const qint64 changes = RankTable::dayRankChanges();
    ASSERT_TRUE(RankTable::insertUserRankListData({dayRank(day0, 1), dayRank(day0 + kDayMs, 5)}));
    EXPECT_EQ(RankTable::dayRankChanges(), changes) << "the same ranks again";

    // Within one answer the first rank of a day counts.
    ASSERT_TRUE(RankTable::insertUserRankListData({dayRank(day0, 8), dayRank(day0, 9)}));
    const QList<Day_Rank> again = RankTable::selectUserDayRankList(day0 - 1, day0 + 1);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].rank, 8);
    EXPECT_GT(RankTable::dayRankChanges(), changes);
}

TEST(RankTable, ProvinceRankingKeepsOneRowPerProvinceAndDayAndLeavesOutInactiveProvinces)
{
    const QList<ProvinceDayRank> ranking{
        {1, 80, kStart, 1, 10, 1700000000, QStringLiteral("北京")},
        {2, 0, kStart, 30, 0, 1700000000, QStringLiteral("西藏")},
        {3, 60, kStart, 2, 4, 1700000000, QStringLiteral("上海")},
        {4, 90, kStart + kDayMs, 1, 4, 1700000000, QStringLiteral("广东")},
    };
    ASSERT_TRUE(RankTable::insertProvinceRankListData(ranking));
    ASSERT_TRUE(RankTable::insertProvinceRankListData(ranking));

    QStringList names;
    for (const Province_Rank &row : RankTable::selectProvinceDayRankList(kStart - 1, kStart + 1))
        names.append(row.province_name);
    // Names descend by code point: 北 (U+5317) before 上 (U+4E0A).
    EXPECT_EQ(names, (QStringList{"北京", "上海"}));
    EXPECT_EQ(RankTable::countProvinceRankRows(kStart - 1, kStart + kDayMs + 1), 4);
}

TEST(RankTable, LogoutEmptiesTheRanks)
{
    ASSERT_TRUE(RankTable::insertUserRankListData({dayRank(kStart, 1)}));
    ASSERT_TRUE(RankTable::insertProvinceRankListData({{1, 80, kStart, 1, 10, 0, "北京"}}));
    ASSERT_TRUE(WatchDataManager::sharedInstanse().deleteAllData());
    EXPECT_EQ(RankTable::dayRankStamp().rows, 0);
    EXPECT_EQ(RankTable::countProvinceRankRows(kStart - 1, kStart + 1), 0);
}
