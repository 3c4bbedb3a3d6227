/*
 * Exercises the step-record side of WatchDataManager through StoreFixtures' store(), step(), kMac,
 * kOtherMac and PostCounter. Records reach the store by the wearable path, insertCoreData, or by
 * the download path, insertCoreDataAfterDownLoad, which files rows under the MAC saved as
 * PreferenceKeys::LastWatch. The tests pin down the time floor, duplicate detection by start, end
 * and MAC in any case, the validation of downloaded JSON, range and condition queries, server id
 * updates, the day-page count against a fixed Clock, deletion, and whether any SQLite statement
 * still holds a record's MAC once the store is cleared.
 */
#include "tests/store/StoreFixtures.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/WBMyInfoSingleton.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace StoreFixtures;
using Field = WatchDataCondition::Field;
using Comparison = WatchDataCondition::Comparison;

namespace {

// Wearable records that start before this instant are dropped; downloads have no floor.
constexpr qint64 kFloor = WatchDataManager::StepTimeFloor;
constexpr qint64 kMinute = 60 * 1000;

// A default condition has no clauses and selects every stored row.
QList<Watch_Data> allRows()
{
    return store().qureStepDataWithPredicate(WatchDataCondition());
}

// One insertion scenario: the rows stored first, the path the new record takes and whether it
// should end up stored.
struct InsertCase
{
    const char *name;
    QList<Watch_Data> existing; // stored from the wearable first
    bool downloaded;            // the record comes from the service's download
    Watch_Data record;
    // True when the record should be among the rows after the insert.
    bool stored;

    friend void PrintTo(const InsertCase &c, std::ostream *os) { *os << c.name; }
};

class StepInsertRules : public testing::TestWithParam<InsertCase>
{
};

TEST_P(StepInsertRules, StoresOrSkipsTheRecord)
{
    const InsertCase &c = GetParam();
    // Downloads are stored under the bound device.
    UserDefaults::standardUserDefaults().setObject(c.record.device_mac, PreferenceKeys::LastWatch);
    // Existing rows always arrive through the wearable path.
    ASSERT_TRUE(store().insertCoreData(c.existing));
    const QList<Watch_Data> batch{c.record};
    ASSERT_TRUE(c.downloaded ? store().insertCoreDataAfterDownLoad(batch) : store().insertCoreData(batch));

    const QList<Watch_Data> rows = allRows();
    // Rows are matched on times and steps, not on MAC, because a downloaded row takes the bound
    // device's MAC; steps tell the new record apart from an existing one with the same times.
    const bool found = std::any_of(rows.begin(), rows.end(), [&](const Watch_Data &row) {
        return row.start_time == c.record.start_time && row.end_time == c.record.end_time
            && row.steps == c.record.steps;
    });
    EXPECT_EQ(found, c.stored);
    // The row count also proves that nothing already stored was replaced or removed.
    EXPECT_EQ(rows.size(), c.existing.size() + (c.stored ? 1 : 0));
}

const qint64 kBefore2010 = 1000000000000; // 2001
// A base instant above the floor, used wherever the floor should play no part.
const qint64 kDay = 1600000000000;

// A record counts as a repeat only when start, end and MAC match, with the MAC compared in any
// case; a different end or a different band is stored. A download that repeats a wearable row is
// skipped as well.
INSTANTIATE_TEST_SUITE_P(
    Store, StepInsertRules,
    testing::Values(
        InsertCase{"WearableJustBeforeFloor", {}, false, step(kFloor - 1, kFloor + kMinute), false},
        InsertCase{"WearableAtFloor", {}, false, step(kFloor, kFloor + kMinute), true},
        InsertCase{"DownloadedBefore2010", {}, true, step(kBefore2010, kBefore2010 + kMinute, QString()), true},
        // Two bands may report the same minutes: each keeps its own.
        InsertCase{"SameTimesOtherDevice", {step(kDay, kDay + kMinute, kOtherMac, 5)}, false,
                   step(kDay, kDay + kMinute, kMac, 7), true},
        InsertCase{"DownloadedSameTimesOtherDevice", {step(kDay, kDay + kMinute, kOtherMac, 5)}, true,
                   step(kDay, kDay + kMinute, kMac, 7), true},
        InsertCase{"SameTimesSameDeviceInOtherCase", {step(kDay, kDay + kMinute, kMac, 5)}, false,
                   step(kDay, kDay + kMinute, kMac.toLower(), 7), false},
        InsertCase{"DownloadedSameTimesSameDevice", {step(kDay, kDay + kMinute, kMac, 5)}, true,
                   step(kDay, kDay + kMinute, kMac, 7), false},
        InsertCase{"DownloadedWithoutADeviceTwice", {step(kDay, kDay + kMinute, QString(), 5)}, true,
                   step(kDay, kDay + kMinute, QString(), 7), false},
        InsertCase{"SameStartOtherEnd", {step(kDay, kDay + kMinute, kMac, 5)}, false,
                   step(kDay, kDay + 2 * kMinute, kMac, 7), true}),
    [](const testing::TestParamInfo<InsertCase> &info) { return std::string(info.param.name); });

TEST(StepRecordStore, BatchKeepsTheFirstOfRepeatedTimesAndAllFields)
{
    Watch_Data first = step(kDay, kDay + kMinute, kMac, 11);
    first.step_type = 2;
    // Nonstandard values in these fields show that every field is stored and read back, not just
    // the times and steps.
    first.server_id = 0;
    const Watch_Data repeat = step(kDay, kDay + kMinute, kMac, 99);
    const Watch_Data otherBand = step(kDay, kDay + kMinute, kOtherMac, 98);
    const Watch_Data next = step(kDay + kMinute, kDay + 2 * kMinute, kMac, 12);

    // Of the two kMac records with the same times, only the first, with 11 steps, should survive;
    // the other band's record is kept.
    ASSERT_TRUE(store().insertCoreData({first, repeat, otherBand, next}));

    EXPECT_EQ(allRows(), (QList<Watch_Data>{first, otherBand, next}));
}

TEST(StepRecordStore, StoresAWholeDayOfMinuteRecordsInOneBatch)
{
    QList<Watch_Data> day;
    for (int minute = 0; minute < 1440; ++minute)
        day.append(step(kDay + minute * kMinute, kDay + (minute + 1) * kMinute, kMac, minute));
    QList<Watch_Data> batch = day;
    // A below-floor record in the middle and a repeat of day[3] at the end must both be skipped,
    // leaving exactly the 1440 minute records in their order.
    batch.insert(500, step(kFloor - 1, kFloor + kMinute));
    batch.append(step(day[3].start_time, day[3].end_time, kMac, 9999));

    ASSERT_TRUE(store().insertCoreData(batch));

    EXPECT_EQ(allRows(), day);
}

TEST(StepRecordStore, DownloadStoresUnderTheBoundDeviceAndAlwaysRefreshesHome)
{
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    // Fixed at 2024-03-15 09:00, so the record at 03-12 noon is three calendar days back.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    const qint64 threeDaysBack = QDateTime(QDate(2024, 3, 12), QTime(12, 0)).toMSecsSinceEpoch();
    PostCounter refreshes(NotificationNames::RefreshHomePage);

    // A downloaded record has no MAC of its own; the store fills in the bound one.
    const Watch_Data downloaded = Watch_Data::fromDownloadedStepRecord(
        {{"stepType", 1}, {"steps", 321}, {"startTime", threeDaysBack}, {"endTime", threeDaysBack + kMinute},
         {"serverId", 7788}}).value();
    ASSERT_TRUE(store().insertCoreDataAfterDownLoad({downloaded}));

    const QList<Watch_Data> rows = allRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].device_mac, kMac);
    EXPECT_EQ(rows[0].server_id, 7788);
    EXPECT_EQ(rows[0].steps, 321);
    // Pages run from the oldest day of the bound device to today inclusive: three days back gives
    // 3 + 1 = 4.
    EXPECT_EQ(WBMyInfoSingleton::sharedSingleTon().totalPages(), 4);
    EXPECT_EQ(refreshes.count(), 1);

    // Nothing new, and an empty batch: the page still refreshes.
    ASSERT_TRUE(store().insertCoreDataAfterDownLoad({downloaded}));
    ASSERT_TRUE(store().insertCoreDataAfterDownLoad({}));
    EXPECT_EQ(allRows().size(), 1);
    // One refresh per download call, so the repeat and the empty batch bring the count from 1 to
    // 3.
    EXPECT_EQ(refreshes.count(), 3);
}

TEST(StepRecordStore, ConvertsTheLinkAndDownloadDictionaries)
{
    // The link dictionary uses snake_case keys and carries its own MAC, which the conversion
    // keeps.
    const QVariantMap fromLink{{"type", 3},           {"step", 42},          {"start_time", kDay},
                               {"end_time", kDay + 1}, {"server_id", 0},     {"device_mac", kMac}};
    Watch_Data expected = step(kDay, kDay + 1, kMac, 42);
    expected.step_type = 3;
    EXPECT_EQ(Watch_Data::fromStepRecordDict(fromLink), expected);

    // The service's JSON gives numbers as doubles.
    const QJsonObject downloaded{{"stepType", 2.0},           {"steps", 42.0}, {"startTime", double(kDay)},
                                 {"endTime", double(kDay + 1)}, {"serverId", 9.0}};
    // A download conversion leaves the MAC empty.
    expected = step(kDay, kDay + 1, QString(), 42);
    expected.step_type = 2;
    expected.server_id = 9;
    EXPECT_EQ(Watch_Data::fromDownloadedStepRecord(downloaded), expected);

    // A record without a start reads as 0 and falls below the floor.
    ASSERT_TRUE(store().insertCoreData({Watch_Data::fromStepRecordDict({{"end_time", kDay}})}));
    EXPECT_TRUE(allRows().isEmpty());
}

// A downloaded record is kept unless it is plainly impossible: every value a
// whole number a 64-bit integer holds (as a number or its decimal text),
// steps a record can carry, a start not after its end, a server id. There is
// no time floor. A value the JSON cannot give as such an integer must not
// wrap to INT64_MIN or be cut to a whole number.
TEST(StepRecordStore, DownloadedRecordsAreKeptUnlessPlainlyImpossible)
{
    // Valid in every field; each case below changes one key of a copy of it.
    const QJsonObject good{{"stepType", 1}, {"steps", 120}, {"startTime", kDay}, {"endTime", kDay + kMinute}, {"serverId", 9}};
    const struct
    {
        const char *key;
        QJsonValue value;
        const char *fault; // empty when the record is kept
    } cases[] = {
        {"steps", 0, ""},
        {"steps", double(Watch_Data::MaxRecordSteps), ""},
        {"serverId", 9007199254740993.0, ""}, // a whole number beyond 2^53 still fits
        {"stepType", 1e300, "\"stepType\" is no whole number in range"},
        {"steps", 1e300, "\"steps\" is no whole number in range"},
        {"startTime", 1e300, "\"startTime\" is no whole number in range"},
        {"endTime", -1e300, "\"endTime\" is no whole number in range"},
        {"serverId", 1e300, "\"serverId\" is no whole number in range"},
        {"steps", 12.5, "\"steps\" is no whole number in range"},
        {"steps", "120", ""},
        {"startTime", QString::number(kDay), ""},
        {"serverId", "9007199254740993", ""},
        {"steps", "12.5", "\"steps\" is no whole number in range"},
        {"steps", "120x", "\"steps\" is no whole number in range"},
        {"endTime", "99999999999999999999", "\"endTime\" is no whole number in range"},
        {"serverId", "0", "server id 0"},
        {"endTime", QJsonValue(QJsonValue::Undefined), "\"endTime\" is no whole number in range"},
        {"serverId", QJsonValue(), "\"serverId\" is no whole number in range"},
        {"steps", -1, "-1 steps"},
        {"steps", double(Watch_Data::MaxRecordSteps + 1), "32768 steps"},
        {"startTime", kDay + kMinute, ""},
        {"startTime", kDay + 2 * kMinute, "after its end"},
        {"startTime", 0, ""},
        {"startTime", kFloor - 1, ""},
        {"serverId", 0, "server id 0"},
        {"serverId", -5, "server id -5"},
    };
    for (const auto &c : cases) {
        QJsonObject record = good;
        // An undefined value means the key is removed, while QJsonValue() stays in the record as
        // JSON null, and both must be rejected.
        if (c.value.isUndefined())
            record.remove(QLatin1String(c.key));
        else
            record.insert(QLatin1String(c.key), c.value);
        // Prints the exact record under test with any failure in this loop.
        SCOPED_TRACE(QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString());
        QString fault;
        const std::optional<Watch_Data> judged = Watch_Data::fromDownloadedStepRecord(record, &fault);
        // A record is kept exactly when its case expects no fault.
        EXPECT_EQ(judged.has_value(), *c.fault == '\0');
        if (*c.fault) {
            // The fault text only has to contain the expected phrase, e.g. "32768 steps" for one
            // step above MaxRecordSteps.
            EXPECT_TRUE(fault.contains(QString::fromLatin1(c.fault))) << fault.toStdString();
        }
    }
}

// Both bounds are exclusive: a row that starts on from, ends on to or crosses from is left out.
TEST(StepRecordStore, SelectsRowsStrictlyInsideTheRangeForAnyCaseOfMac)
{
    const qint64 from = kDay;
    const qint64 to = kDay + 60 * kMinute;
    const Watch_Data inside1 = step(from + kMinute, from + 2 * kMinute);
    const Watch_Data inside2 = step(from + 5 * kMinute, from + 6 * kMinute);
    ASSERT_TRUE(store().insertCoreData({
        inside2,
        step(from, from + kMinute),                             // starts on the lower bound
        step(to - kMinute, to),                                 // ends on the upper bound
        step(from - kMinute, from + kMinute + 1),               // crosses the lower bound
        step(from + 10 * kMinute, from + 11 * kMinute, kOtherMac), // another device
        inside1,
    }));

    // inside2 was inserted first yet comes second, so results are ordered by start time.
    EXPECT_EQ(store().selectDataWithStartTime(from, to, kMac), (QList<Watch_Data>{inside1, inside2}));
    EXPECT_EQ(store().selectDataWithStartTime(from, to, kMac.toLower()), (QList<Watch_Data>{inside1, inside2}));
}

TEST(StepRecordStore, ServerIdUpdateMatchesTheMacInAnyCase)
{
    const Watch_Data record = step(kDay, kDay + kMinute);
    ASSERT_TRUE(store().insertCoreData({record, step(kDay + kMinute, kDay + 2 * kMinute)}));
    // Rows from step() count as not uploaded until they get a server id.
    ASSERT_EQ(store().qureStepDataWithPredicate(WatchDataCondition::notUploaded()).size(), 2);

    // Matches the row by its start, end and MAC, with the lowercase MAC still finding the kMac
    // row.
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(record.start_time, record.end_time, 5001, kMac.toLower()));
    // Another device's MAC changes nothing.
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kDay + kMinute, kDay + 2 * kMinute, 5002, kOtherMac));

    const QList<Watch_Data> unsent = store().qureStepDataWithPredicate(WatchDataCondition::notUploaded());
    ASSERT_EQ(unsent.size(), 1);
    EXPECT_EQ(unsent[0].start_time, kDay + kMinute);
    EXPECT_EQ(store().qureStepDataWithPredicate(
                      WatchDataCondition::where(Field::ServerId, Comparison::Equal, 5001)).size(), 1);
}

struct ConditionCase
{
    const char *name;
    WatchDataCondition condition;
    QList<qint64> starts; // of the rows expected, in insertion order

    friend void PrintTo(const ConditionCase &c, std::ostream *os) { *os << c.name; }
};

class StepConditions : public testing::TestWithParam<ConditionCase>
{
};

TEST_P(StepConditions, SelectsTheMatchingRows)
{
    // A server id of 9 makes this the only uploaded row.
    Watch_Data uploaded = step(kDay + 2 * kMinute, kDay + 3 * kMinute, kOtherMac);
    uploaded.server_id = 9;
    ASSERT_TRUE(store().insertCoreData({step(kDay, kDay + kMinute), step(kDay + kMinute, kDay + 2 * kMinute),
                                        uploaded}));
    // No LastWatch is set here, so the downloaded row is stored without a MAC, which NoMac
    // selects.
    ASSERT_TRUE(store().insertCoreDataAfterDownLoad({step(kDay + 3 * kMinute, kDay + 4 * kMinute, QString())}));

    QList<qint64> starts;
    for (const Watch_Data &row : store().qureStepDataWithPredicate(GetParam().condition))
        starts.append(row.start_time);
    EXPECT_EQ(starts, GetParam().starts);
}

// In RangeAndDevice only the second kMac row qualifies: the kOtherMac row fails the MAC clause and
// the download ends at kDay + 4 minutes. The quoted MAC is compared as a plain value and matches
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Store, StepConditions,
    testing::Values(
        ConditionCase{"Everything", WatchDataCondition(), {kDay, kDay + kMinute, kDay + 2 * kMinute, kDay + 3 * kMinute}},
        ConditionCase{"NotUploaded", WatchDataCondition::notUploaded(), {kDay, kDay + kMinute, kDay + 3 * kMinute}},
        ConditionCase{"MacInLowerCase",
                      WatchDataCondition::where(Field::DeviceMac, Comparison::Equal, kMac.toLower()),
                      {kDay, kDay + kMinute}},
        ConditionCase{"NoMac", WatchDataCondition::where(Field::DeviceMac, Comparison::Equal, QString()),
                      {kDay + 3 * kMinute}},
        ConditionCase{"QuoteInValueIsAValue",
                      WatchDataCondition::where(Field::DeviceMac, Comparison::Equal, "x' OR '1'='1"), {}},
        ConditionCase{"RangeAndDevice",
                      WatchDataCondition::where(Field::StartTime, Comparison::GreaterOrEqual, kDay + kMinute)
                          .andWhere(Field::EndTime, Comparison::LessOrEqual, kDay + 3 * kMinute)
                          .andWhere(Field::DeviceMac, Comparison::NotEqual, kOtherMac),
                      {kDay + kMinute}}),
    [](const testing::TestParamInfo<ConditionCase> &info) { return std::string(info.param.name); });

// A null lastWatch leaves LastWatch unset; days is the expected page count.
struct DayCountCase
{
    const char *name;
    QString lastWatch;
    QList<Watch_Data> rows;
    qint64 days;

    friend void PrintTo(const DayCountCase &c, std::ostream *os) { *os << c.name; }
};

// The clock stands at 2024-03-15 09:00 local time; rows start at local noon.
qint64 noonDaysBack(int days)
{
    // Noon keeps each row well inside its local day, three hours after the fixed 09:00 on the
    // clock's own day.
    return QDateTime(QDate(2024, 3, 15).addDays(-days), QTime(12, 0)).toMSecsSinceEpoch();
}

Watch_Data dayRow(int daysBack, const QString &mac = kMac)
{
    return step(noonDaysBack(daysBack), noonDaysBack(daysBack) + kMinute, mac);
}

class DayCount : public testing::TestWithParam<DayCountCase>
{
};

TEST_P(DayCount, CountsDayPagesOfTheBoundDevice)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    if (!GetParam().lastWatch.isNull())
        UserDefaults::standardUserDefaults().setObject(GetParam().lastWatch, PreferenceKeys::LastWatch);
    ASSERT_TRUE(store().insertCoreData(GetParam().rows));

    // At least 1, capped at 50: 49 days back gives 49 + 1 = 50, and 60 days back is also 50.
    // Future rows, rows of another device, and the absence of a bound device all give 1.
    EXPECT_EQ(store().getTotoalDays(), GetParam().days);
}

INSTANTIATE_TEST_SUITE_P(
    Store, DayCount,
    testing::Values(DayCountCase{"NoRows", kMac, {}, 1},
                    DayCountCase{"Today", kMac, {dayRow(0)}, 1},
                    DayCountCase{"FortyNineDaysBack", kMac, {dayRow(3), dayRow(49)}, 50},
                    DayCountCase{"SixtyDaysBack", kMac, {dayRow(60)}, 50},
                    DayCountCase{"OnlyInTheFuture", kMac, {dayRow(-1)}, 1},
                    DayCountCase{"OtherDeviceOnly", kMac, {dayRow(10, kOtherMac)}, 1},
                    DayCountCase{"BoundMacInLowerCase", kMac.toLower(), {dayRow(3)}, 4},
                    DayCountCase{"NoBoundDevice", QString(), {dayRow(3)}, 1}),
    [](const testing::TestParamInfo<DayCountCase> &info) { return std::string(info.param.name); });

TEST(StepRecordStore, DeletesOneDevicesRowsWhateverTheCaseOfItsMac)
{
    ASSERT_TRUE(store().insertCoreData({step(kDay, kDay + kMinute, kMac), step(kDay + kMinute, kDay + 2 * kMinute, kMac),
                                        step(kDay + 2 * kMinute, kDay + 3 * kMinute, kOtherMac)}));

    // The lowercase MAC deletes both kMac rows.
    ASSERT_TRUE(store().deleteStepDataWithDeviceMac(kMac.toLower()));

    const QList<Watch_Data> rows = allRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].device_mac, kOtherMac);
    // The times of the deleted rows are free again.
    ASSERT_TRUE(store().insertCoreData({step(kDay, kDay + kMinute, kMac)}));
    EXPECT_EQ(allRows().size(), 2);
}

// What each statement alive on the store's connection holds, with the values
// bound to it.
QStringList statementsOnTheConnection()
{
    QStringList statements;
    store().readTables([&](QSqlDatabase &db) {
        // Qt's SQLite driver exposes its connection as a sqlite3 pointer inside the handle
        // QVariant.
        auto *connection = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
        // Walks every prepared statement still alive on the connection, whether finished or not.
        for (sqlite3_stmt *statement = sqlite3_next_stmt(connection, nullptr); statement;
             statement = sqlite3_next_stmt(connection, statement)) {
            // The expanded text includes the currently bound values, so a statement still holding
            // a record shows its MAC; SQLite allocates it and sqlite3_free must release it.
            char *sql = sqlite3_expanded_sql(statement);
            statements << QString::fromUtf8(sql);
            sqlite3_free(sql);
        }
    });
    return statements;
}

// Downloads of several sizes, as a user's syncs bring them: the logout's
// deletion leaves no statement holding one of their records, and none kept
// for the next user to pile more on.
TEST(StepRecordStore, TheLogoutsDeletionLeavesNoStatementHoldingTheUsersRecords)
{
    qint64 start = kDay;
    // Several batch sizes, so statements prepared for different batch lengths all get exercised;
    // start keeps growing across batches, so no record repeats.
    for (int size : {1, 7, 64, 70}) {
        QList<Watch_Data> download;
        for (int i = 0; i < size; ++i, start += kMinute)
            download.append(step(start, start + kMinute));
        ASSERT_TRUE(store().insertCoreDataAfterDownLoad(download, kMac));
    }
    // Shows that some statement does hold the MAC before deletion, so the check after it cannot
    // pass vacuously.
    ASSERT_TRUE(statementsOnTheConnection().join(QLatin1Char('\n')).contains(kMac)) << "the store binds no record";

    ASSERT_TRUE(store().deleteAllData());

    // After deleteAllData no live statement's text may contain the MAC.
    for (const QString &statement : statementsOnTheConnection())
        EXPECT_FALSE(statement.contains(kMac)) << statement.left(200).toStdString();
}

} // namespace
