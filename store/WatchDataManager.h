#pragma once

#include "store/Device_Data.h"
#include "store/Step_Picture.h"
#include "store/StoreHost.h"
#include "store/StoreIntegrityCheck.h"
#include "store/StoreQuery.h"
#include "store/StoreSchema.h"
#include "store/WatchDataCondition.h"
#include "store/Watch_Data.h"

#include <QList>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QSqlQuery;
class QThread;

// The app's one local store: step records, bound devices and step pictures,
// in SQLite at Documents/WatchData.sqlite, opened on first use (a launch
// that finds no file makes it once its first frame is painted), with the
// tables a subsystem keeps itself over the same connection (the circle's
// moments cache, the ranking's ranks).
//
// It lives on the main thread with one connection and is used only there:
// background work hands its rows over with runOnStoreThread. A call from any
// other thread is a programming error; it stops a debug build and is logged
// and refused (false, no rows) otherwise. The preferences it reads and the
// changes it announces go through a StoreHost, called outside any
// transaction because the announcements' observers use the store again.
// Each batch is one transaction; the writing operations return whether it
// was committed. Device MACs compare without regard to case everywhere; an
// empty MAC means "no MAC".
class WatchDataManager
{
public:
    // The earliest start of a wearable step record that is kept: 2010-01-01
    // 01:01:01 at UTC+8. Records of the wearable's first format carry seconds,
    // so this also keeps all of them out.
    static constexpr qint64 StepTimeFloor = 1262278861000;
    // The Home tab shows at most this many day pages, and at least one.
    static constexpr qint64 MaxDayPages = 50;

    static WatchDataManager &sharedInstanse();
    // Closes the store so that the next use opens the current sandbox's file.
    static void resetForTesting();

    static QString storePath();
    // Counts the fresh starts of this run (a damaged or newer file moved
    // aside): a reply to a request sent before one must not restore what the
    // fresh start reset.
    qint64 generation() const { return m_generation; }

    // Runs `work` with the store on the store's thread, by a queued call on
    // that thread's event loop: how background work hands its rows back.
    static void runOnStoreThread(std::function<void(WatchDataManager &)> work);
    // Replaces the app's StoreHost (AppStoreHost) until the next reset;
    // null puts the app's back.
    static void setHost(std::shared_ptr<StoreHost> replacement);

    ~WatchDataManager();
    WatchDataManager(const WatchDataManager &) = delete;
    WatchDataManager &operator=(const WatchDataManager &) = delete;

    // Step records. The inserts skip a record when a row of the same device
    // with the same start and end exists; each device keeps its own. Records from the wearable that
    // start before StepTimeFloor are skipped; downloaded records are stored
    // under the bound device (last_watch) with no floor, after which the day
    // count goes to WBMyInfoSingleton and refreshHomePage is posted.
    bool insertCoreData(const QList<Watch_Data> &records);
    // The same; `added` gets how many of them were new to the store.
    bool insertCoreData(const QList<Watch_Data> &records, int &added);
    bool insertCoreDataAfterDownLoad(const QList<Watch_Data> &records);
    // The same under the device the records were asked for, whatever
    // last_watch holds by the time they arrive.
    bool insertCoreDataAfterDownLoad(const QList<Watch_Data> &records, const QString &deviceMac);
    bool updateWatchDtaWithStartTime(qint64 startTime, qint64 endTime, qint64 serverId, const QString &deviceMac);
    // Sets the server ids of the device's rows by start and end, all in one
    // transaction (`receipts` carry start_time, end_time and server_id).
    bool updateServerIds(const QList<Watch_Data> &receipts, const QString &deviceMac);
    // Rows lying strictly inside (startTime, endTime), by end time.
    QList<Watch_Data> selectDataWithStartTime(qint64 startTime, qint64 endTime, const QString &deviceMac);
    // Day pages of the Home tab: days from the bound device's earliest record
    // to today, counting both, from 1 to MaxDayPages.
    qint64 getTotoalDays();
    QList<Watch_Data> qureStepDataWithPredicate(const WatchDataCondition &condition);
    bool deleteStepDataWithDeviceMac(const QString &deviceMac);

    // How a table stands: its row count, its highest row id and the sum of a
    // time column in whole seconds. It tells rows added, and rows deleted,
    // but not a row changed in place, nor the newest rows deleted and added
    // again with the same times (SQLite gives their row ids out again). A
    // cache may trust it only for a table whose rows nothing rewrites so:
    // step records change in place only in server_id, and are deleted only
    // with their band at unbind (what comes back is the host's copy of the
    // same records) or at logout (the next login builds new pages). A table
    // rewritten otherwise needs its own count of writes
    // (RankTable::dayRankChanges).
    struct TableStamp
    {
        qint64 rows = 0;
        qint64 lastRowId = 0;
        qint64 secondsSum = 0;
        bool operator==(const TableStamp &) const = default;
    };
    TableStamp stepRecordStamp();
    // The same of any table, with the time column summed.
    TableStamp tableStamp(const QString &table, const QString &timeColumn);
    // The start times of the step rows added after row `rowId`.
    QList<qint64> stepStartTimesAfterRow(qint64 rowId);

    // Devices, from the service's device records (DeviceRecord). An existing
    // MAC keeps its row unchanged.
    bool insertDeviceInfo(const QVariantMap &deviceRecord);
    QList<Device_Data> qureDeviceData();
    bool updateDeviceWithMac(const QString &mac, const QString &deviceType, const QString &deviceVer);
    // The battery level the device reported at the end of its last sync.
    bool updateDeviceBatteryWithMac(const QString &mac, int battery);
    bool deleteDeviceDataWithDeviceMac(const QString &mac);

    // Step pictures. A downloaded picture is stored under the band it was
    // downloaded for (last_watch) and UserId, and skipped when that band
    // holds a picture of the same start time already: a picture is one
    // band's, as its step records are, and another band's picture of the
    // same start time does not hide it. Downloaded pictures that were new
    // post refreshHomePage, as downloaded records do, so the rows showing
    // them redraw. The address update sets or adds the
    // picture of one segment and posts cellImage.
    bool insertPicUrlAfterDownLoad(const QList<Step_Picture> &pictures);
    bool insertPicUrlAfterDownLoad(const QList<Step_Picture> &pictures, const QString &deviceMac);
    bool updateWatchDtaWithStartTime(qint64 startTime, const QString &deviceMac, const QString &picUrl);
    // At most one row.
    QList<Step_Picture> getPicUrlDataWithDeviceMac(const QString &deviceMac, qint64 startTime);

    // The store's one connection for tables a subsystem keeps itself
    // (circle/MomentCache): `body` runs in one transaction, rolled back when
    // it returns false; false also when the store cannot be used.
    bool writeTables(const std::function<bool(QSqlDatabase &)> &body);
    // Runs `body` with the open connection; false when the store cannot be used.
    bool readTables(const std::function<void(QSqlDatabase &)> &body);
    // The rows `sql` selects, each read by `read`; none when it fails or the
    // store cannot be used. `owner` names the table's keeper in the log.
    template <typename Row>
    QList<Row> select(const char *owner, const QString &sql, const QVariantList &values,
                      Row (*read)(const QSqlQuery &));
    // `sql` once per list of values, all in one transaction; the rows they
    // changed are added to `changed` when given.
    bool writeEach(const char *owner, const QString &sql, const QList<QVariantList> &rows,
                   qint64 *changed = nullptr);
    // The statements (CREATE ... IF NOT EXISTS) that make a subsystem's
    // tables: the store runs them, in one transaction, at every open and at
    // once when it is open already; registering them again does nothing. A
    // failing statement is logged and leaves the store and the other
    // subsystems' tables in use; only that subsystem's queries then fail.
    // Store thread only.
    static void registerTables(const QStringList &statements);
    // Takes back a group registerTables took, so that later opens neither
    // make its tables nor report its faults (tests: a group no subsystem of
    // the app registers must not outlive the test that registered it).
    static void unregisterTablesForTesting(const QStringList &statements);

    // Logout: empties every table in the file but the moments cache and the
    // invoice codes (each kept under its user), the
    // tables of a subsystem not used yet in this run included; the cached
    // moments keep no like of the user who leaves.
    bool deleteAllData();

private:
    WatchDataManager();

    enum class State { Closed, Open, Unavailable };

    // True on the store's thread; anywhere else asserts, logs and is false.
    bool calledOnItsThread() const;
    bool ensureOpen();
    // True while a launch's first frame is pending and the store has no file
    // yet: a read then answers as the new, empty store would.
    bool madeAfterTheFirstFrame();
    StoreSchema::Result openAt(const QString &path);
    // Moves the unusable store at `path` aside and opens a fresh one there,
    // with what can be saved of the old one (nothing of a newer one).
    void startAfresh(const QString &path, const StoreSchema::Result &unusable);
    void carryUnsentRecordsFrom(const QString &damagedPath);
    void checkIntegrityInTheBackground(const QString &path);
    // Waits for a running integrity check and acts on what it found.
    void settleIntegrityCheck();
    void replaceIfDamaged(const QString &damage);
    void close();
    bool exec(const QString &sql, const QVariantList &values = {});
    // Runs `body` in one transaction on the open store; rolls back when it
    // returns false or the commit fails.
    bool write(const std::function<bool()> &body);
    qint64 totalDays();
    void makeRegisteredTables(const QStringList &statements);

    QThread *const m_thread; // the store's thread
    QSqlDatabase m_db;
    QHash<int, QSqlQuery> m_stepInserts; // prepared step inserts by row count
    QString m_connectionName;
    State m_state = State::Closed;
    std::unique_ptr<StoreIntegrityCheck> m_check;
    qint64 m_generation = 0;
    bool m_makeHeld = false; // the store is made once the first frame is painted
};

template <typename Row>
QList<Row> WatchDataManager::select(const char *owner, const QString &sql, const QVariantList &values,
                                    Row (*read)(const QSqlQuery &))
{
    QList<Row> rows;
    readTables([&](QSqlDatabase &db) { rows = StoreQuery(db, owner).select(sql, values, read); });
    return rows;
}
