/*
 * Drives the step-record store through its whole life, using resetForTesting to stand for a
 * relaunch. Separate SQLite connections make files on disk unreadable, newer or damaged. The tests
 * then check what the store moves aside and under which name, which unsent records it carries
 * over, and when its background check may run relative to the first frame, which FirstFramePending
 * holds back. Other tests pin the schema upgrades, that calls run only on the store's thread, that
 * notifications come after the committing transaction, and that a StoreHost set with setHost
 * receives preferences and announcements instead of the notification center.
 */
#include "tests/store/StoreFixtures.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/FirstFrameGate.h"
#include "platform/core/NotificationCenter.h"
#include "store/DeviceRecord.h"
#include "store/StoreSchema.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <QSqlDatabase>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

using namespace StoreFixtures;

namespace {

// Fixed start of the records, in milliseconds; each record here spans one kMinute, so record i
// covers kStart + i·kMinute up to the next minute.
constexpr qint64 kStart = 1700000000000;
constexpr qint64 kMinute = 60 * 1000;

// Gives an empty array both for a missing file and for one that cannot be opened, so callers that
// need content assert it is non-empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT in a void helper only returns from the helper; the calling test goes on, with the
// failure recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The text line is repeated 200 times, so the file is non-empty and sizable yet has no SQLite
// header, and the store cannot read it as a database.
void writeNotADatabase(const QString &path)
{
    writeFile(path, QByteArray("step records that are not a database\n").repeated(200));
}

// Writes a file that claims schema 99 through user_version, with a Watch_Data table holding a
// column the store does not know; the inner scope drops the QSqlDatabase handle before
// removeDatabase is called.
void writeNewerStore(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE Watch_Data (start_time INTEGER, future_column TEXT)"));
        ASSERT_TRUE(query.exec("PRAGMA user_version=99"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
}

// One way to make the store file unreadable; PrintTo lets gtest print the case by its name instead
// of its raw bytes.
struct UnreadableStoreCase
{
    const char *name;
    void (*make)(const QString &path);

    friend void PrintTo(const UnreadableStoreCase &c, std::ostream *os) { *os << c.name; }
};

class UnreadableStore : public testing::TestWithParam<UnreadableStoreCase>
{
};

// The clock is fixed so the moved-aside name is predictable: the fixed time written as year, month
// and day, then hour, minute and second. A file of that name already exists, so the test expects
// the store to add -2 instead of overwriting it, and to start an empty store that takes the
// insert.
TEST_P(UnreadableStore, IsMovedAsideWithATimeStampAndAFreshStoreWorks)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 15, 30)));
    const QString path = WatchDataManager::storePath();
    GetParam().make(path);
    const QByteArray original = readFile(path);
    ASSERT_FALSE(original.isEmpty());
    // A file moved aside earlier in the same second stays as it is.
    const QString stamped = path + ".corrupt-20240315-101530";
    writeFile(stamped, "moved aside before");

    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + kMinute)}));

    EXPECT_EQ(store().selectDataWithStartTime(kStart - 1, kStart + kMinute + 1, kMac).size(), 1);
    EXPECT_EQ(readFile(stamped + "-2"), original);
    EXPECT_EQ(readFile(stamped), "moved aside before");
}

// The third argument names each instance after the case's name field, so the test shows up as
// .../NotADatabase.
INSTANTIATE_TEST_SUITE_P(Store, UnreadableStore,
                         testing::Values(UnreadableStoreCase{"NotADatabase", writeNotADatabase}),
                         [](const testing::TestParamInfo<UnreadableStoreCase> &info) {
                             return std::string(info.param.name);
                         });

// Unlike the unreadable file, a file whose user_version is above what the store knows is expected
// to be kept byte for byte under a name holding its version (v99, from writeNewerStore) and the
// time. No .corrupt- file appears, and a fresh store holds the one inserted row.
TEST(StoreLifecycle, ANewerStoreIsKeptAsItIsUnderANameThatSaysSo)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 15, 30)));
    const QString path = WatchDataManager::storePath();
    writeNewerStore(path);
    const QByteArray original = readFile(path);

    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + kMinute)}));

    EXPECT_EQ(readFile(path + ".newer-v99-20240315-101530"), original);
    EXPECT_FALSE(QFile::exists(path + ".corrupt-20240315-101530"));
    EXPECT_EQ(countRows("Watch_Data"), 1);
}

namespace {

// Overwrites the first page of an index with garbage, as a torn write or a
// failing flash page would: the table itself stays readable.
void damageIndexPage(const QString &path, const QString &index)
{
    // Root page and page size are read through a throwaway connection, which is removed before the
    // raw file is written.
    qint64 rootPage = 0;
    qint64 pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // sqlite_master gives the index's root page, with pages counted from 1.
        ASSERT_TRUE(query.exec("SELECT rootpage FROM sqlite_master WHERE name = '" + index + "'") && query.next());
        rootPage = query.value(0).toLongLong();
        ASSERT_TRUE(query.exec("PRAGMA page_size") && query.next());
        pageSize = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Pages count from 1, hence rootPage - 1: with root page 3 and 4096-byte pages, the overwrite
    // starts at byte 8192 and covers exactly one page.
    ASSERT_TRUE(file.seek((rootPage - 1) * pageSize));
    file.write(QByteArray(int(pageSize), '\x5a'));
}

// A store of `count` unsent minute records whose index on device and end
// time is then damaged, closed as a launch would find it.
QList<Watch_Data> storeWithADamagedIndex(int count)
{
    QList<Watch_Data> records;
    for (int i = 0; i < count; ++i)
        records.append(step(kStart + i * kMinute, kStart + (i + 1) * kMinute));
    // EXPECT rather than ASSERT, since an ASSERT cannot return from a function that returns a
    // value.
    EXPECT_TRUE(store().insertCoreData(records));
    // Closes the store before the raw write, so the damaged file is what the next call opens.
    WatchDataManager::resetForTesting();
    damageIndexPage(WatchDataManager::storePath(), QStringLiteral("Watch_Data_device_end"));
    return records;
}

} // namespace

TEST(StoreLifecycle, ADamagedPageIsCaughtSoonAfterOpenAndTheUnsentRecordsAreCarriedOver)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 15, 30)));
    QList<Watch_Data> records;
    for (int i = 0; i < 2000; ++i)
        records.append(step(kStart + i * kMinute, kStart + (i + 1) * kMinute));
    ASSERT_TRUE(store().insertCoreData(records));
    // The first hundred reached the service; only the rest must survive.
    for (int i = 0; i < 100; ++i) {
        // Each update gives one record a distinct value, 500 + i; this is what sets these hundred
        // apart from the other 1900.
        ASSERT_TRUE(store().updateWatchDtaWithStartTime(records[i].start_time, records[i].end_time, 500 + i, kMac));
    }
    // Only the end-time index is damaged, so the table still reads and the damage is left for the
    // background check to find.
    WatchDataManager::resetForTesting();
    const QString path = WatchDataManager::storePath();
    damageIndexPage(path, QStringLiteral("Watch_Data_device_end"));
    // A non-zero sync time, so reading 0 at the end shows that the store cleared it when it
    // started afresh.
    UserDefaults::standardUserDefaults().setInteger(1710000000000, PreferenceKeys::SyncTime);

    QObject observer;
    int refreshes = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::RefreshHomePage,
                                                    [&](const Notification &) { ++refreshes; });

    // The store opens at once and is checked beside the app.
    EXPECT_TRUE(store().qureDeviceData().isEmpty());
    // The file appears under the fixed time's name only once the background check has found the
    // damage and moved the store aside.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return QFile::exists(path + ".corrupt-20240315-101530"); }));
    // Read after the move, so this is the fresh store with the carried-over records.
    const QList<Watch_Data> kept = store().selectDataWithStartTime(0, std::numeric_limits<qint64>::max(), kMac);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; })) << "the Home tab shows the fresh store";

    // 2000 written minus the 100 sent gives 1900; the first kept one is records[100], the last is
    // the final record, and steps keep the 10 that step() gave them.
    ASSERT_EQ(kept.size(), 1900);
    EXPECT_EQ(kept.first().start_time, records[100].start_time);
    EXPECT_EQ(kept.last().end_time, records.last().end_time);
    EXPECT_EQ(kept.first().steps, 10);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::SyncTime), 0)
        << "what reached the service comes down again from the start";
}

namespace {

// A launch under way: its first frame is not painted yet.
struct FirstFramePending
{
    // The constructor closes the gate and the destructor opens it, so a test ends the launch at a
    // chosen point by destroying the object.
    FirstFramePending() { FirstFrameGate::shared().close(); }
    ~FirstFramePending() { FirstFrameGate::shared().open(); }
};

// Records a sync acknowledges to the band never go into a store not yet
// checked: a write waits for the check's finding, or runs a check still held
// for the first frame, and goes into the fresh store.
void expectAWriteOnADamagedStoreToGoIntoAFreshOne()
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 15, 30)));
    storeWithADamagedIndex(2000);
    const QString path = WatchDataManager::storePath();

    // 3000 minutes after kStart, past the end of the 2000 records, so it must sort last among the
    // kept rows.
    const qint64 later = kStart + 3000 * kMinute;
    ASSERT_TRUE(store().insertCoreData({step(later, later + kMinute)}));

    // Checked at once, with no waiting: by the time the write returns, it is expected to have run
    // or awaited the check.
    EXPECT_TRUE(QFile::exists(path + ".corrupt-20240315-101530"));
    const QList<Watch_Data> kept = store().selectDataWithStartTime(0, std::numeric_limits<qint64>::max(), kMac);
    // 2000 carried over, since none were marked sent, plus the new one.
    ASSERT_EQ(kept.size(), 2001);
    EXPECT_EQ(kept.last().start_time, later);
}

} // namespace

TEST(StoreLifecycle, AWriteBeforeTheChecksFindingWaitsForItAndGoesIntoTheFreshStore)
{
    expectAWriteOnADamagedStoreToGoIntoAFreshOne();
}

TEST(StoreLifecycle, AWriteBeforeTheFirstFrameRunsTheHeldCheckFirst)
{
    // Held for the whole write, so the check is still waiting for the first frame when the insert
    // arrives.
    FirstFramePending launch;
    expectAWriteOnADamagedStoreToGoIntoAFreshOne();
}

TEST(StoreLifecycle, DuringALaunchTheCheckStartsOnceTheFirstFrameIsPainted)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 15, 30)));
    storeWithADamagedIndex(2000);
    const QString corrupt = WatchDataManager::storePath() + ".corrupt-20240315-101530";
    auto launch = std::make_unique<FirstFramePending>();

    EXPECT_TRUE(store().qureDeviceData().isEmpty());
    // Background work and queued events are drained first, so a missing file means no check ran at
    // all, not one still unfinished.
    BackgroundQueue::waitForDone();
    TestEnvironment::processEvents();
    EXPECT_FALSE(QFile::exists(corrupt)) << "no check has run beside the first frame";

    // Destroying the guard opens the gate, which stands for the first frame being painted.
    launch.reset();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return QFile::exists(corrupt); }));
}

// A first launch paints its first frame without making the store: until
// then a read answers as the new, empty store would, a write makes it at
// once, and the frame being painted makes it too.
TEST(StoreLifecycle, DuringALaunchAHomeWithoutAStoreGetsItsStoreAfterTheFirstFrame)
{
    const QString path = WatchDataManager::storePath();
    ASSERT_FALSE(QFile::exists(path));
    auto launch = std::make_unique<FirstFramePending>();

    // Stamp of the still-missing store; it is compared after the frame to show that the made store
    // reads the same.
    const WatchDataManager::TableStamp before = store().stepRecordStamp();
    EXPECT_TRUE(store().selectDataWithStartTime(0, std::numeric_limits<qint64>::max(), kMac).isEmpty());
    EXPECT_TRUE(store().qureDeviceData().isEmpty());
    EXPECT_FALSE(QFile::exists(path)) << "no store is made before the first frame only to be read";

    launch.reset();
    // Opening the gate alone is expected to make the file; no read or write comes in between.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(store().stepRecordStamp(), before) << "the new store reads as the missing one did";

    // Second half: no store again and a launch pending, so the insert before the frame must make
    // the store itself.
    WatchDataManager::resetForTesting();
    QFile::remove(path);
    launch = std::make_unique<FirstFramePending>();
    EXPECT_TRUE(store().qureDeviceData().isEmpty());
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + kMinute)}));
    EXPECT_EQ(store().selectDataWithStartTime(kStart - 1, kStart + kMinute + 1, kMac).size(), 1);
}

TEST(StoreSchemaCheck, ACheckThatCannotRunFindsNoDamage)
{
    // A default QSqlDatabase is an invalid connection, and the empty string is the no-damage
    // answer.
    EXPECT_EQ(StoreSchema::damage(QSqlDatabase()), QString());
}

TEST(StoreLifecycle, AStoreClosedWhileItIsCheckedStaysWhereItIs)
{
    // No fixed clock here, so moved-aside files are looked for by the .corrupt- pattern rather
    // than by an exact name.
    storeWithADamagedIndex(2000);
    const QString path = WatchDataManager::storePath();

    // Opened, so checked, then closed at once: the check is waited for and
    // what it found is dropped with the store it was for.
    EXPECT_TRUE(store().qureDeviceData().isEmpty());
    // Closing while the check may still run must wait for it and drop its finding; processEvents
    // lets any queued result land before the directory is listed.
    WatchDataManager::resetForTesting();
    TestEnvironment::processEvents();
    EXPECT_TRUE(QDir(QFileInfo(path).path()).entryList({"*.corrupt-*"}).isEmpty());

    // The next run checks it again and starts afresh.
    EXPECT_TRUE(store().qureDeviceData().isEmpty());
    EXPECT_TRUE(TestEnvironment::waitUntil(
        [&] { return !QDir(QFileInfo(path).path()).entryList({"*.corrupt-*"}).isEmpty(); }));
}

TEST(StoreSchemaUpgrade, AnOlderStoreIsUpgradedInPlaceInOneTransactionKeepingEveryRow)
{
    // A store of today's schema, written by the store itself.
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + kMinute), step(kStart + kMinute, kStart + 2 * kMinute)}));
    // The Device_Data row is counted at the end, showing that neither migration attempt touched
    // other tables.
    ASSERT_TRUE(store().insertDeviceInfo({{DeviceRecord::MacKey, kMac}, {DeviceRecord::DeviceModelKey, "VT9"}}));
    WatchDataManager::resetForTesting();
    const QString path = WatchDataManager::storePath();
    const int today = StoreSchema::currentVersion();

    struct Case
    {
        const char *label;
        QList<QString> statements;
        StoreSchema::Outcome outcome;
        int versionAfter;
    };
    // The failing case's third statement creates a table that already exists, so it fails after
    // two statements succeeded; Failed with the version unchanged and no note column shows that
    // the first two were rolled back. It runs first because the good case leaves a note column
    // behind, which would make the failing case's ALTER TABLE fail for another reason.
    const Case cases[] = {
        {"a step that fails half-way changes nothing",
         {"ALTER TABLE Watch_Data ADD COLUMN note TEXT", "UPDATE Watch_Data SET note = 'x'", "CREATE TABLE Watch_Data (x)"},
         StoreSchema::Outcome::Failed, today},
        {"a good step", {"ALTER TABLE Watch_Data ADD COLUMN note TEXT", "UPDATE Watch_Data SET note = 'kept'"},
         StoreSchema::Outcome::Ready, today + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("upgrade"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            // Target version today + 1, with one migration keyed by today, the version the file is
            // at.
            const StoreSchema::Result result = StoreSchema::prepare(db, today + 1, {{today, c.statements}});
            EXPECT_EQ(result.outcome, c.outcome) << result.cause.toStdString();
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec("PRAGMA user_version") && query.next());
            EXPECT_EQ(query.value(0).toInt(), c.versionAfter);
            ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM Watch_Data") && query.next());
            EXPECT_EQ(query.value(0).toInt(), 2);
            // exec fails on a missing column, so this holds only when the ALTER TABLE was kept.
            EXPECT_EQ(query.exec("SELECT note FROM Watch_Data"), c.outcome == StoreSchema::Outcome::Ready);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("upgrade"));
    }
    // Counted through its own connection after the upgrade connection is removed.
    EXPECT_EQ(countRows("Device_Data"), 1);
}

TEST(StoreSchemaUpgrade, TheEarlierAppsStoreKeepsItsRowsAndThenEveryBandsOwnRecords)
{
    // The file as the earlier app left it (schema 2), whose step records
    // were keyed by start and end alone: a second band's record with the
    // same times was dropped.
    const QString path = WatchDataManager::storePath();
    // The third record has an empty MAC, which is bound as NULL below.
    const QList<Watch_Data> earlier{step(kStart, kStart + kMinute), step(kStart + kMinute, kStart + 2 * kMinute),
                                    step(kStart + 2 * kMinute, kStart + 3 * kMinute, QString())};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // Only the first migration runs, so the file stops at schema 2, as the earlier app left
        // it.
        ASSERT_EQ(StoreSchema::prepare(db, 2, StoreSchema::migrations().mid(0, 1)).outcome, StoreSchema::Outcome::Ready);
        QSqlQuery query(db);
        // The extra kOtherMac record has the same times as the first one, so under the earlier key
        // INSERT OR IGNORE skips it.
        for (const Watch_Data &row : earlier + QList<Watch_Data>{step(kStart, kStart + kMinute, kOtherMac)}) {
            ASSERT_TRUE(query.prepare("INSERT OR IGNORE INTO Watch_Data (start_time, end_time, steps, step_type,"
                                      " server_id, device_mac) VALUES (?, ?, ?, ?, ?, ?)"));
            // An empty MAC binds as a null QVariant, so the column holds NULL rather than an empty
            // string.
            for (const QVariant &value : {QVariant(row.start_time), QVariant(row.end_time), QVariant(row.steps),
                                          QVariant(row.step_type), QVariant(row.server_id),
                                          row.device_mac.isEmpty() ? QVariant() : QVariant(row.device_mac)})
                query.addBindValue(value);
            ASSERT_TRUE(query.exec());
        }
        ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM Watch_Data") && query.next());
        ASSERT_EQ(query.value(0).toInt(), 3) << "the earlier key drops the second band's record";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));

    // Opening through the store upgrades the file; the three rows must come back exactly as
    // written.
    EXPECT_EQ(store().qureStepDataWithPredicate(WatchDataCondition()), earlier);
    // Another band's record of the same minute is its own; the same band's
    // (in any case of its MAC) and a second device-less copy are not.
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + kMinute, kOtherMac, 7),
                                        step(kStart, kStart + kMinute, kMac.toLower(), 8)}));
    // A device-less copy of the third record with 9 steps, written through the download path.
    ASSERT_TRUE(store().insertCoreDataAfterDownLoad({step(kStart + 2 * kMinute, kStart + 3 * kMinute, QString(), 9)},
                                                    QString()));
    // Only the kOtherMac record with 7 steps is added. The lowercase kMac copy with 8 steps and
    // the device-less copy with 9 leave the earlier rows' 10 steps as they were.
    EXPECT_EQ(store().qureStepDataWithPredicate(WatchDataCondition()),
              earlier + QList<Watch_Data>{step(kStart, kStart + kMinute, kOtherMac, 7)});
    EXPECT_EQ(store().selectDataWithStartTime(kStart - 1, kStart + kMinute + 1, kOtherMac).size(), 1);
}

TEST(StoreLifecycle, RecordsSurviveARelaunch)
{
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + kMinute)}));
    ASSERT_TRUE(store().insertDeviceInfo({{DeviceRecord::MacKey, kMac}, {DeviceRecord::DeviceModelKey, "VT9"}}));

    // Stands for a relaunch: the store is closed, and the next call opens the file again.
    WatchDataManager::resetForTesting();

    EXPECT_EQ(store().qureStepDataWithPredicate(WatchDataCondition()),
              QList<Watch_Data>{step(kStart, kStart + kMinute)});
    EXPECT_EQ(store().qureDeviceData().size(), 1);
}

// Collects Qt warnings (a connection used from the wrong thread, a
// connection still in use, a call refused) while it lives.
class WarningCatcher
{
public:
    // The list is cleared under the lock before the handler is installed, so it holds only what
    // comes while this catcher lives.
    WarningCatcher()
    {
        {
            QMutexLocker locker(&lock());
            caught().clear();
        }
        // The handler that was in place before is kept so the destructor can put it back.
        m_previous = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    static QStringList messages()
    {
        QMutexLocker locker(&lock());
        return caught();
    }

private:
    // Qt calls a plain function pointer, so the handler reaches the list through statics rather
    // than an instance, under the lock because warnings can come from any thread. It does not pass
    // messages on to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Debug and info messages are dropped; every other type is kept.
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        QMutexLocker locker(&lock());
        caught().append(message);
    }
    static QMutex &lock()
    {
        // Function-local statics are made on first use, so they exist before the handler first
        // runs.
        static QMutex mutex;
        return mutex;
    }
    static QStringList &caught()
    {
        static QStringList list;
        return list;
    }
    QtMessageHandler m_previous;
};

TEST(StoreThreads, RowsFromBackgroundProducersLandThroughTheMainThread)
{
    WarningCatcher warnings;
    // Producer p's record n starts at minute p·300 + n, so producer 1's first record is at minute
    // 300; no two records share a minute, and all 600 should land.
    constexpr int kProducers = 2;
    constexpr int kPerProducer = 300;
    std::atomic<int> handedOver{0};
    std::atomic<int> storedOffMainThread{0};
    std::atomic<int> failed{0};
    const auto produce = [&](int producer) {
        QList<Watch_Data> records;
        for (int n = 0; n < kPerProducer; ++n) {
            const qint64 begin = kStart + (producer * kPerProducer + n) * kMinute;
            records.append(step(begin, begin + kMinute));
        }
        // records is captured by copy because produce returns before the work runs. The counters
        // are captured by reference, which holds because the test waits for both hand-overs before
        // it returns.
        WatchDataManager::runOnStoreThread([&, records](WatchDataManager &shared) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++storedOffMainThread;
            if (!shared.insertCoreData(records))
                ++failed;
            ++handedOver;
        });
    };
    std::thread first(produce, 0);
    std::thread second(produce, 1);
    first.join();
    second.join();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return handedOver.load() == kProducers; }));
    EXPECT_EQ(storedOffMainThread.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(store().qureStepDataWithPredicate(WatchDataCondition()).size(), kProducers * kPerProducer);
    // One connection whose name contains WatchData even with two producers, and resetForTesting
    // must remove it.
    EXPECT_EQ(QSqlDatabase::connectionNames().filter("WatchData").size(), 1);
    WatchDataManager::resetForTesting();
    EXPECT_TRUE(QSqlDatabase::connectionNames().filter("WatchData").isEmpty());
    EXPECT_EQ(warnings.messages(), QStringList());
}

// A call from another thread would share the one connection; it is a
// programming error that stops a debug build and is refused otherwise,
// leaving the store as it was.
TEST(StoreThreads, ACallOffTheMainThreadIsRefused)
{
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + kMinute)}));
    const auto offThread = [] {
        bool inserted = true;
        qint64 rows = -1;
        std::thread worker([&] {
            inserted = store().insertCoreData({step(kStart + kMinute, kStart + 2 * kMinute)});
            rows = store().qureStepDataWithPredicate(WatchDataCondition()).size();
        });
        worker.join();
        return std::pair(inserted, rows);
    };
#ifdef QT_NO_DEBUG
    // In a release build both calls are refused: the insert gives false, the read gives no rows,
    // and each call warns once, so two warnings. A debug build is expected to abort with that
    // text, which EXPECT_DEATH runs in a child process.
    WarningCatcher warnings;
    EXPECT_EQ(offThread(), std::pair(false, qint64(0)));
    EXPECT_EQ(warnings.messages().filter("off the store's thread").size(), 2);
#else
    EXPECT_DEATH(offThread(), "off the store's thread");
#endif
    // Counted through a separate connection as well as through the store, so the refused insert
    // must show in neither.
    EXPECT_EQ(countRows("Watch_Data"), 1);
    EXPECT_EQ(store().qureStepDataWithPredicate(WatchDataCondition()).size(), 1);
}

struct PostingOperation
{
    const char *name;
    QString notification;
    void (*run)();

    friend void PrintTo(const PostingOperation &c, std::ostream *os) { *os << c.name; }
};

class StoreNotifications : public testing::TestWithParam<PostingOperation>
{
};

// Observers write to the store again: the notification must come after the
// operation's transaction, where their own write can commit.
TEST_P(StoreNotifications, ArePostedOutsideTheTransaction)
{
    bool observerWrote = false;
    // The observer's record is for kOtherMac, one minute after kStart, apart from the operation's
    // kMac record, so the final query finds only it.
    PostCounter observer(GetParam().notification, [&observerWrote] {
        observerWrote = store().insertCoreData({step(kStart + kMinute, kStart + 2 * kMinute, kOtherMac)});
    });

    GetParam().run();

    EXPECT_EQ(observer.count(), 1);
    EXPECT_TRUE(observerWrote);
    EXPECT_EQ(store().selectDataWithStartTime(kStart, kStart + 3 * kMinute, kOtherMac).size(), 1);
}

// One case per notification: a downloaded insert posts RefreshHomePage, and a picture URL update
// posts CellImage.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreNotifications,
    testing::Values(PostingOperation{"RefreshHomePage", NotificationNames::RefreshHomePage,
                                     [] { store().insertCoreDataAfterDownLoad({step(kStart, kStart + 1)}); }},
                    PostingOperation{"CellImage", NotificationNames::CellImage,
                                     [] { store().updateWatchDtaWithStartTime(kStart, kMac, "http://p/1.png"); }}),
    [](const testing::TestParamInfo<PostingOperation> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Stands in for the app: hands out fixed preferences and notes what the
// store announces.
class RecordingHost : public StoreHost
{
public:
    // The bound device is kOtherMac, unlike the kMac of the records, so the test can see which one
    // the store used; user id 77 shows up on stored pictures.
    QString boundDeviceMac() const override { return kOtherMac; }
    qint64 userId() const override { return 77; }
    // Each announcement appends one line, so both the calls and their order can be checked.
    void stepRecordsDownloaded(qint64 dayPages) override { announced << QStringLiteral("days %1").arg(dayPages); }
    void stepPictureChanged() override { announced << QStringLiteral("picture"); }
    void storeStartedAfresh() override { announced << QStringLiteral("afresh"); }

    QStringList announced;
};

TEST(StoreHost, PreferencesAndAnnouncementsGoThroughTheHost)
{
    const auto host = std::make_shared<RecordingHost>();
    WatchDataManager::setHost(host);
    PostCounter refresh(NotificationNames::RefreshHomePage);
    PostCounter picture(NotificationNames::CellImage);

    // Written with kMac; expected back under kOtherMac.
    ASSERT_TRUE(store().insertCoreDataAfterDownLoad({step(kStart, kStart + kMinute, kMac)}));
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kStart, kMac, "http://p/1.png"));

    EXPECT_EQ(store().selectDataWithStartTime(kStart - 1, kStart + 2 * kMinute, kOtherMac).size(), 1)
        << "downloaded records go under the host's bound device";
    const QList<Step_Picture> pictures = store().getPicUrlDataWithDeviceMac(kMac, kStart);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].qz_user_id, 77);
    // The download announces MaxDayPages day pages, then the picture change, in that order and
    // nothing more.
    EXPECT_EQ(host->announced,
              (QStringList{QStringLiteral("days %1").arg(WatchDataManager::MaxDayPages), "picture"}));
    EXPECT_EQ(refresh.count() + picture.count(), 0) << "the store posts nothing itself";

    // Removing the host is expected to make the store post notifications again.
    WatchDataManager::setHost(nullptr);
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kStart, kMac, "http://p/2.png"));
    EXPECT_EQ(picture.count(), 1) << "the app's host is back";
}

} // namespace
