#include "store/WatchDataManager.h"

#include "platform/core/Clock.h"
#include "platform/core/FirstFrameGate.h"
#include "platform/core/Sandbox.h"
#include "platform/core/ServiceRegistry.h"
#include "store/AppStoreHost.h"
#include "store/DeviceRecord.h"
#include "store/ReadOnlyStoreConnection.h"
#include "store/StoreQuery.h"
#include "store/StoreSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <memory>

namespace {

// The store is the user's alone: made owner-only before SQLite creates it
// (its journals take the store's mode), and narrowed where an older start
// left it open to others.
void keepPrivate(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        file.open(QIODevice::WriteOnly, Sandbox::kOwnerOnlyFile);
    else
        file.setPermissions(Sandbox::kOwnerOnlyFile);
}

QMutex instanceLock;
// Never released at exit: no static destructor may reach Qt's SQL layer
// after it is gone. The application's post routine closes it.
WatchDataManager *instance = nullptr;
// The StoreHost a test put in place of the app's; guarded by instanceLock.
std::shared_ptr<StoreHost> replacedHost;
std::atomic<int> connectionCounter{0};

const QString kStoreFileName = QStringLiteral("WatchData.sqlite");

// Logout empties every other table; the moments cache stays, but without
// the likes of the user who leaves (the next user's refresh brings theirs).
// Invoice codes stay too: each is its user's (Transit_Invoice keeps the
// user), and the platform never issues one twice.
const char *const kTablesKeptAtLogout[] = {"Moment", "Moment_Pic", "Moment_Like", "Momet_Comment", "Transit_Invoice"};
const QString kForgetLikesAtLogout = QStringLiteral("UPDATE Moment SET liked = 0");

bool keptAtLogout(const QString &table)
{
    return std::any_of(std::begin(kTablesKeptAtLogout), std::end(kTablesKeptAtLogout),
                       [&table](const char *kept) { return table == QLatin1String(kept); });
}

// The statements of the subsystems' own tables, one group per
// registration; guarded by instanceLock.
QList<QStringList> &registeredGroups()
{
    static QList<QStringList> groups;
    return groups;
}

// Every table holds "no value" as NULL; an empty text is no value.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

std::shared_ptr<StoreHost> host()
{
    static const std::shared_ptr<StoreHost> appHost = std::make_shared<AppStoreHost>();
    QMutexLocker locker(&instanceLock);
    return replacedHost ? replacedHost : appHost;
}

QString boundMac()
{
    return host()->boundDeviceMac();
}

// The column lists below and the readers after them go together.
const QString kWatchDataColumns =
    QStringLiteral("start_time, end_time, steps, step_type, server_id, device_mac");

Watch_Data readWatchData(const QSqlQuery &query)
{
    Watch_Data row;
    row.start_time = query.value(0).toLongLong();
    row.end_time = query.value(1).toLongLong();
    row.steps = query.value(2).toLongLong();
    row.step_type = query.value(3).toLongLong();
    row.server_id = query.value(4).toLongLong();
    row.device_mac = query.value(5).toString();
    return row;
}

const QString kDeviceColumns = QStringLiteral("battery, device_group, device_id, device_type, firm_ver, mac");

Device_Data readDevice(const QSqlQuery &query)
{
    Device_Data row;
    row.battery = query.isNull(0) ? QVariant() : query.value(0);
    row.device_group = query.value(1).toString();
    row.device_id = query.value(2).toString();
    row.device_type = query.value(3).toString();
    row.firm_ver = query.value(4).toString();
    row.mac = query.value(5).toString();
    return row;
}

const QString kPictureColumns = QStringLiteral("device_mac, qz_user_id, picture_url, start_time");

Step_Picture readPicture(const QSqlQuery &query)
{
    Step_Picture row;
    row.device_mac = query.value(0).toString();
    row.qz_user_id = query.value(1).toLongLong();
    row.picture_url = query.value(2).toString();
    row.start_time = query.value(3).toLongLong();
    return row;
}

constexpr char kOwner[] = "WatchDataManager";

// Rows per INSERT statement of a step batch: one statement per row would spend
// more time in the SQL layer than in SQLite.
constexpr int kStepRowsPerStatement = 64;
constexpr int kStepColumns = 6;

QString stepInsertSql(int rows)
{
    QStringList values;
    for (int row = 0; row < rows; ++row)
        values.append(QStringLiteral("(?, ?, ?, ?, ?, ?)"));
    return QStringLiteral("INSERT OR IGNORE INTO Watch_Data (step_type, steps, start_time, end_time, server_id,"
                          " device_mac) VALUES ")
        + values.join(QStringLiteral(", "));
}

// Stores the step records that start at `earliestStart` or later, skipping
// those whose device, start and end a row has already (the unique index;
// within the batch the first wins); with a `deviceMac` every row is stored under it.
// Statements are kept prepared by row count in `statements`: compiling one
// with hundreds of placeholders costs more than running it, and a sync
// stores many packets of the same size.
bool insertStepRows(const QSqlDatabase &db, QHash<int, QSqlQuery> &statements, const QList<Watch_Data> &records,
                    qint64 earliestStart, const std::optional<QString> &deviceMac, int *added = nullptr)
{
    QList<const Watch_Data *> kept;
    for (const Watch_Data &record : records) {
        if (record.start_time >= earliestStart)
            kept.append(&record);
    }
    for (qsizetype first = 0; first < kept.size(); first += kStepRowsPerStatement) {
        const int rows = int(std::min<qsizetype>(kStepRowsPerStatement, kept.size() - first));
        auto found = statements.find(rows);
        if (found == statements.end()) {
            StoreQuery prepared(db, kOwner);
            if (!prepared.prepare(stepInsertSql(rows)))
                return false;
            found = statements.insert(rows, std::move(prepared.query()));
        }
        StoreQuery statement(found.value(), kOwner);
        QSqlQuery &query = statement.query();
        for (int row = 0; row < rows; ++row) {
            const Watch_Data &record = *kept[first + row];
            const int column = row * kStepColumns;
            query.bindValue(column, record.step_type);
            query.bindValue(column + 1, record.steps);
            query.bindValue(column + 2, record.start_time);
            query.bindValue(column + 3, record.end_time);
            query.bindValue(column + 4, record.server_id);
            query.bindValue(column + 5, textOrNull(deviceMac.value_or(record.device_mac)));
        }
        if (!statement.run())
            return false;
        if (added)
            *added += statement.rowsChanged();
    }
    return true;
}

// Renames a store that cannot be used (and its journal files) with a label
// and a time stamp instead of deleting it: it may hold records the service
// never got, or belong to a newer app. Returns the new name, or nothing.
QString moveAside(const QString &path, const QString &label)
{
    const QString stem = path + QLatin1Char('.') + label + QLatin1Char('-')
        + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFile::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target)) {
        qWarning("WatchDataManager: cannot move %s aside", qPrintable(path));
        return {};
    }
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        if (QFile::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
    }
    qWarning("WatchDataManager: the store was moved to %s", qPrintable(target));
    return target;
}

// The step records of a damaged store that the service has not got yet
// (server_id 0), as far as they can still be read.
QList<Watch_Data> readableUnsentRecords(const QString &path)
{
    QList<Watch_Data> records;
    const ReadOnlyStoreConnection connection(path, QStringLiteral("salvage"));
    if (!connection.isOpen())
        return records;
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT %1 FROM Watch_Data NOT INDEXED WHERE server_id IS NULL OR server_id = 0")
                       .arg(kWatchDataColumns))) {
        while (query.next())
            records.append(readWatchData(query));
    }
    return records;
}

} // namespace

WatchDataManager &WatchDataManager::sharedInstanse()
{
    // Tests start each case with the store of that case's sandbox.
    static const bool registered = (ServiceRegistry::add("WatchDataManager", &WatchDataManager::resetForTesting), true);
    Q_UNUSED(registered)
    QMutexLocker locker(&instanceLock);
    if (!instance) {
        instance = new WatchDataManager;
        // The connection must close while Qt's SQL layer still exists: when
        // the application object goes, not among the static destructors after it.
        static const bool closesWithTheApp = [] {
            if (QCoreApplication::instance())
                qAddPostRoutine([] { WatchDataManager::resetForTesting(); });
            return true;
        }();
        Q_UNUSED(closesWithTheApp)
    }
    return *instance;
}

void WatchDataManager::resetForTesting()
{
    QMutexLocker locker(&instanceLock);
    delete instance;
    instance = nullptr;
    replacedHost.reset();
}

void WatchDataManager::setHost(std::shared_ptr<StoreHost> replacement)
{
    QMutexLocker locker(&instanceLock);
    replacedHost = std::move(replacement);
}

void WatchDataManager::runOnStoreThread(std::function<void(WatchDataManager &)> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qCritical("WatchDataManager: no event loop to hand work to the store; the work is dropped");
        return;
    }
    // The store lives on the application's thread; a queued call there runs
    // after whatever that thread is doing now, never inside a transaction.
    QMetaObject::invokeMethod(
        app, [work = std::move(work)] { work(WatchDataManager::sharedInstanse()); }, Qt::QueuedConnection);
}

WatchDataManager::WatchDataManager()
    : m_thread(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread())
{
}

QString WatchDataManager::storePath()
{
    return Sandbox::documents() + QLatin1Char('/') + kStoreFileName;
}

WatchDataManager::~WatchDataManager()
{
    close();
}

bool WatchDataManager::calledOnItsThread() const
{
    if (QThread::currentThread() == m_thread)
        return true;
    // A connection must not be shared between threads: refusing the call
    // keeps the store intact where a debug build would stop.
    qCritical("WatchDataManager: called off the store's thread; the call is refused");
    Q_ASSERT_X(false, "WatchDataManager", "called off the store's thread");
    return false;
}

bool WatchDataManager::ensureOpen()
{
    if (!calledOnItsThread())
        return false;
    if (m_state != State::Closed)
        return m_state == State::Open;
    const QString path = storePath();
    const StoreSchema::Result opened = openAt(path);
    if (opened.outcome == StoreSchema::Outcome::Ready) {
        m_state = State::Open;
        // A store made just now has nothing to check.
        if (opened.foundVersion > 0)
            checkIntegrityInTheBackground(path);
    } else if (QFile::exists(path)) {
        startAfresh(path, opened);
    } else {
        m_state = State::Unavailable;
        qWarning("WatchDataManager: no store for this run: cannot open %s: %s", qPrintable(path),
                 qPrintable(opened.cause));
    }
    return m_state == State::Open;
}

bool WatchDataManager::madeAfterTheFirstFrame()
{
    // Making a store costs a launch's first frame several waits for the disk,
    // and a store that is not there yet has nothing to show: it is made once
    // the frame is painted, or by the first write before then.
    if (m_state != State::Closed || FirstFrameGate::shared().isOpen() || !QCoreApplication::instance()
        || QThread::currentThread() != m_thread || QFileInfo::exists(storePath()))
        return false;
    if (!m_makeHeld) {
        m_makeHeld = true;
        FirstFrameGate::shared().whenOpen(QCoreApplication::instance(), [] {
            WatchDataManager &store = sharedInstanse();
            store.m_makeHeld = false;
            store.ensureOpen();
        });
    }
    return true;
}

void WatchDataManager::startAfresh(const QString &path, const StoreSchema::Result &unusable)
{
    qWarning("WatchDataManager: cannot use %s: %s", qPrintable(path), qPrintable(unusable.cause));
    close();
    ++m_generation;
    const bool newer = unusable.outcome == StoreSchema::Outcome::Newer;
    const QString aside
        = moveAside(path, newer ? QStringLiteral("newer-v%1").arg(unusable.foundVersion) : QStringLiteral("corrupt"));
    const StoreSchema::Result opened = aside.isEmpty() ? unusable : openAt(path);
    m_state = opened.outcome == StoreSchema::Outcome::Ready ? State::Open : State::Unavailable;
    if (m_state != State::Open) {
        qWarning("WatchDataManager: no store for this run: cannot open %s: %s", qPrintable(path),
                 qPrintable(opened.cause));
        return;
    }
    if (!newer)
        carryUnsentRecordsFrom(aside);
    // Only unsent records come across; the rest comes down again.
    host()->storeStartedAfresh();
}

void WatchDataManager::checkIntegrityInTheBackground(const QString &path)
{
    // The store works meanwhile. A damaged one is replaced when the finding
    // comes, between two calls on this thread, or before the next write,
    // whichever is first: nothing is written into a store not yet checked.
    m_check = std::make_unique<StoreIntegrityCheck>(path, [this](const QString &damage) {
        m_check.reset();
        replaceIfDamaged(damage);
    });
}

void WatchDataManager::settleIntegrityCheck()
{
    if (!m_check)
        return;
    const QString damage = m_check->wait();
    m_check.reset();
    replaceIfDamaged(damage);
}

void WatchDataManager::replaceIfDamaged(const QString &damage)
{
    if (damage.isEmpty() || m_state != State::Open)
        return;
    startAfresh(storePath(), {StoreSchema::Outcome::Failed, StoreSchema::currentVersion(),
                              QStringLiteral("damaged: %1").arg(damage)});
}

void WatchDataManager::carryUnsentRecordsFrom(const QString &damagedPath)
{
    const QList<Watch_Data> records = readableUnsentRecords(damagedPath);
    if (records.isEmpty())
        return;
    const bool carried = write([&] {
        return insertStepRows(m_db, m_stepInserts, records, std::numeric_limits<qint64>::min(), std::nullopt);
    });
    qWarning("WatchDataManager: %s %lld unsent step records from the damaged store", carried ? "carried" : "could not carry",
             static_cast<long long>(records.size()));
}

StoreSchema::Result WatchDataManager::openAt(const QString &path)
{
    const QString name = QStringLiteral("WatchData-%1").arg(++connectionCounter);
    StoreSchema::Result result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        keepPrivate(path);
        if (!db.open()) {
            result.cause = db.lastError().text();
        } else {
            result = StoreSchema::prepare(db, host()->userId());
        }
        if (result.outcome == StoreSchema::Outcome::Ready) {
            m_db = db;
            m_connectionName = name;
            QMutexLocker locker(&instanceLock);
            const QList<QStringList> groups = registeredGroups();
            locker.unlock();
            for (const QStringList &group : groups)
                makeRegisteredTables(group);
        } else {
            db.close();
        }
    }
    if (result.outcome != StoreSchema::Outcome::Ready)
        QSqlDatabase::removeDatabase(name);
    return result;
}

void WatchDataManager::close()
{
    m_check.reset();
    if (m_connectionName.isEmpty())
        return;
    m_stepInserts.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
    m_state = State::Closed;
}

bool WatchDataManager::exec(const QString &sql, const QVariantList &values)
{
    return StoreQuery(m_db, kOwner).run(sql, values);
}

bool WatchDataManager::write(const std::function<bool()> &body)
{
    if (!ensureOpen())
        return false;
    settleIntegrityCheck();
    if (m_state != State::Open)
        return false;
    if (!m_db.transaction()) {
        qWarning("WatchDataManager: cannot begin a transaction: %s", qPrintable(m_db.lastError().text()));
        return false;
    }
    if (body() && m_db.commit())
        return true;
    qWarning("WatchDataManager: changes rolled back: %s", qPrintable(m_db.lastError().text()));
    m_db.rollback();
    return false;
}

// Step records

bool WatchDataManager::insertCoreData(const QList<Watch_Data> &records)
{
    int added = 0;
    return insertCoreData(records, added);
}

bool WatchDataManager::insertCoreData(const QList<Watch_Data> &records, int &added)
{
    int inserted = 0;
    const bool stored = write([&] { return insertStepRows(m_db, m_stepInserts, records, StepTimeFloor, std::nullopt, &inserted); });
    // A rolled-back batch added nothing.
    added = stored ? inserted : 0;
    return stored;
}

bool WatchDataManager::insertCoreDataAfterDownLoad(const QList<Watch_Data> &records)
{
    return insertCoreDataAfterDownLoad(records, boundMac());
}

bool WatchDataManager::insertCoreDataAfterDownLoad(const QList<Watch_Data> &records, const QString &mac)
{
    const bool stored = write([&] {
        return insertStepRows(m_db, m_stepInserts, records, std::numeric_limits<qint64>::min(), mac);
    });
    host()->stepRecordsDownloaded(totalDays());
    return stored;
}

bool WatchDataManager::updateWatchDtaWithStartTime(qint64 startTime, qint64 endTime, qint64 serverId,
                                                   const QString &deviceMac)
{
    return write([&] {
        return exec(QStringLiteral("UPDATE Watch_Data SET server_id = ? WHERE start_time = ? AND end_time = ?"
                                   " AND device_mac IS ?"),
                    {serverId, startTime, endTime, textOrNull(deviceMac)});
    });
}

bool WatchDataManager::updateServerIds(const QList<Watch_Data> &receipts, const QString &deviceMac)
{
    const QVariant mac = textOrNull(deviceMac);
    return write([&] {
        StoreQuery update(m_db, kOwner);
        return update.prepare(QStringLiteral("UPDATE Watch_Data SET server_id = ? WHERE start_time = ? AND end_time = ?"
                                             " AND device_mac IS ?"))
            && update.runEach(receipts, [&](QSqlQuery &query, const Watch_Data &receipt) {
                   query.bindValue(0, receipt.server_id);
                   query.bindValue(1, receipt.start_time);
                   query.bindValue(2, receipt.end_time);
                   query.bindValue(3, mac);
               });
    });
}

QList<Watch_Data> WatchDataManager::selectDataWithStartTime(qint64 startTime, qint64 endTime,
                                                            const QString &deviceMac)
{
    return select(kOwner, QStringLiteral("SELECT %1 FROM Watch_Data WHERE start_time > ? AND end_time < ?"
                                 " AND device_mac IS ? ORDER BY end_time")
                      .arg(kWatchDataColumns),
                  {startTime, endTime, textOrNull(deviceMac)}, readWatchData);
}

qint64 WatchDataManager::getTotoalDays()
{
    return totalDays();
}

qint64 WatchDataManager::totalDays()
{
    // Rows ending before the floor carry times in seconds and would count
    // as 1970.
    const QList<qint64> earliest = select(kOwner, 
        QStringLiteral("SELECT start_time FROM Watch_Data WHERE end_time > ? AND device_mac IS ?"
                       " ORDER BY end_time LIMIT 1"),
        {StepTimeFloor, textOrNull(boundMac())}, +[](const QSqlQuery &query) { return query.value(0).toLongLong(); });
    if (earliest.isEmpty())
        return 1;
    const QDateTime now = Clock::now();
    // Whole seconds, then the local calendar day of the clock's time zone.
    const qint64 startSeconds = earliest.first() / 1000;
    const QDate firstDay = QDateTime::fromMSecsSinceEpoch(startSeconds * 1000, now.timeZone()).date();
    // A record dated in the future must not give fewer than one page.
    return std::clamp<qint64>(firstDay.daysTo(now.date()) + 1, 1, MaxDayPages);
}

WatchDataManager::TableStamp WatchDataManager::tableStamp(const QString &table, const QString &timeColumn)
{
    // Seconds keep the sum far from overflowing for any number of rows a
    // phone holds.
    const QList<TableStamp> stamp = select(kOwner, 
        QStringLiteral("SELECT COUNT(*), IFNULL(MAX(rowid), 0), IFNULL(SUM(%2 / 1000), 0) FROM %1").arg(table, timeColumn), {},
        +[](const QSqlQuery &query) {
            return TableStamp{query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong()};
        });
    return stamp.value(0);
}

WatchDataManager::TableStamp WatchDataManager::stepRecordStamp()
{
    return tableStamp(QStringLiteral("Watch_Data"), QStringLiteral("start_time"));
}

QList<qint64> WatchDataManager::stepStartTimesAfterRow(qint64 rowId)
{
    return select(kOwner, QStringLiteral("SELECT start_time FROM Watch_Data WHERE rowid > ?"), {rowId},
                  +[](const QSqlQuery &query) { return query.value(0).toLongLong(); });
}

QList<Watch_Data> WatchDataManager::qureStepDataWithPredicate(const WatchDataCondition &condition)
{
    return select(kOwner, QStringLiteral("SELECT %1 FROM Watch_Data %2 ORDER BY rowid")
                      .arg(kWatchDataColumns, condition.whereClause()),
                  condition.boundValues(), readWatchData);
}

bool WatchDataManager::deleteStepDataWithDeviceMac(const QString &deviceMac)
{
    return write([&] {
        return exec(QStringLiteral("DELETE FROM Watch_Data WHERE device_mac IS ?"), {textOrNull(deviceMac)});
    });
}

// Devices

bool WatchDataManager::insertDeviceInfo(const QVariantMap &deviceRecord)
{
    const Device_Data row = DeviceRecord::toDeviceData(deviceRecord);
    return write([&] {
        return exec(QStringLiteral("INSERT OR IGNORE INTO Device_Data (mac, device_group, device_id, device_type,"
                                   " firm_ver, battery) VALUES (?, ?, ?, ?, ?, ?)"),
                    {textOrNull(row.mac), textOrNull(row.device_group), textOrNull(row.device_id),
                     textOrNull(row.device_type), textOrNull(row.firm_ver), row.battery});
    });
}

QList<Device_Data> WatchDataManager::qureDeviceData()
{
    return select(kOwner, QStringLiteral("SELECT %1 FROM Device_Data ORDER BY rowid").arg(kDeviceColumns), {}, readDevice);
}

bool WatchDataManager::updateDeviceWithMac(const QString &mac, const QString &deviceType, const QString &deviceVer)
{
    return write([&] {
        return exec(QStringLiteral("UPDATE Device_Data SET device_type = ?, firm_ver = ? WHERE mac IS ?"),
                    {textOrNull(deviceType), textOrNull(deviceVer), textOrNull(mac)});
    });
}

bool WatchDataManager::updateDeviceBatteryWithMac(const QString &mac, int battery)
{
    return write([&] {
        return exec(QStringLiteral("UPDATE Device_Data SET battery = ? WHERE mac IS ?"), {battery, textOrNull(mac)});
    });
}

bool WatchDataManager::deleteDeviceDataWithDeviceMac(const QString &mac)
{
    return write(
        [&] { return exec(QStringLiteral("DELETE FROM Device_Data WHERE mac IS ?"), {textOrNull(mac)}); });
}

// Step pictures

bool WatchDataManager::insertPicUrlAfterDownLoad(const QList<Step_Picture> &pictures)
{
    return insertPicUrlAfterDownLoad(pictures, boundMac());
}

bool WatchDataManager::insertPicUrlAfterDownLoad(const QList<Step_Picture> &pictures, const QString &deviceMac)
{
    const QVariant mac = textOrNull(deviceMac);
    const qint64 userId = host()->userId();
    qint64 added = 0;
    const bool stored = write([&] {
        StoreQuery insert(m_db, kOwner);
        return insert.prepare(QStringLiteral("INSERT INTO Step_Picture (picture_url, qz_user_id, start_time, device_mac)"
                                             " SELECT ?, ?, ?, ? WHERE NOT EXISTS"
                                             " (SELECT 1 FROM Step_Picture WHERE start_time = ? AND device_mac IS ?)"))
            && insert.runEach(pictures, [&](QSqlQuery &query, const Step_Picture &picture) {
                   query.bindValue(0, textOrNull(picture.picture_url));
                   query.bindValue(1, userId);
                   query.bindValue(2, picture.start_time);
                   query.bindValue(3, mac);
                   query.bindValue(4, picture.start_time);
                   query.bindValue(5, mac);
               }, &added);
    });
    // The Home rows read their pictures when they are drawn, and they were
    // drawn when the records of the same reply were stored (or not at all, for
    // a picture whose record was held already): they are drawn again.
    if (stored && added > 0)
        host()->stepRecordsDownloaded(totalDays());
    return stored;
}

bool WatchDataManager::updateWatchDtaWithStartTime(qint64 startTime, const QString &deviceMac, const QString &picUrl)
{
    const qint64 userId = host()->userId();
    const bool stored = write([&] {
        StoreQuery update(m_db, kOwner);
        if (!update.run(QStringLiteral("UPDATE Step_Picture SET picture_url = ? WHERE start_time = ?"
                                       " AND device_mac IS ?"),
                        {textOrNull(picUrl), startTime, textOrNull(deviceMac)}))
            return false;
        if (update.rowsChanged() > 0)
            return true;
        return exec(QStringLiteral("INSERT INTO Step_Picture (device_mac, start_time, picture_url, qz_user_id)"
                                   " VALUES (?, ?, ?, ?)"),
                    {textOrNull(deviceMac), startTime, textOrNull(picUrl), userId});
    });
    host()->stepPictureChanged();
    return stored;
}

QList<Step_Picture> WatchDataManager::getPicUrlDataWithDeviceMac(const QString &deviceMac, qint64 startTime)
{
    return select(kOwner, QStringLiteral("SELECT %1 FROM Step_Picture WHERE device_mac IS ? AND start_time = ?"
                                 " ORDER BY rowid LIMIT 1")
                      .arg(kPictureColumns),
                  {textOrNull(deviceMac), startTime}, readPicture);
}

// Tables kept by a subsystem

bool WatchDataManager::writeTables(const std::function<bool(QSqlDatabase &)> &body)
{
    return write([&] { return body(m_db); });
}

bool WatchDataManager::readTables(const std::function<void(QSqlDatabase &)> &body)
{
    if (madeAfterTheFirstFrame() || !ensureOpen())
        return false;
    body(m_db);
    return true;
}

bool WatchDataManager::writeEach(const char *owner, const QString &sql, const QList<QVariantList> &rows,
                                 qint64 *changed)
{
    return write([&] {
        StoreQuery statement(m_db, owner);
        return statement.prepare(sql) && statement.runEach(rows, changed);
    });
}

void WatchDataManager::registerTables(const QStringList &statements)
{
    WatchDataManager *store = nullptr;
    {
        QMutexLocker locker(&instanceLock);
        if (registeredGroups().contains(statements))
            return;
        registeredGroups().append(statements);
        store = instance;
    }
    if (store && store->m_state == State::Open && store->calledOnItsThread())
        store->makeRegisteredTables(statements);
}

void WatchDataManager::unregisterTablesForTesting(const QStringList &statements)
{
    QMutexLocker locker(&instanceLock);
    registeredGroups().removeAll(statements);
}

void WatchDataManager::makeRegisteredTables(const QStringList &statements)
{
    if (statements.isEmpty())
        return;
    // Run straight on the connection, not through write(): this is part of
    // opening, before the integrity check has anything to say.
    if (!m_db.transaction()) {
        qWarning("WatchDataManager: cannot make a subsystem's tables: %s", qPrintable(m_db.lastError().text()));
        return;
    }
    for (const QString &statement : statements) {
        if (!exec(statement)) {
            m_db.rollback();
            return;
        }
    }
    if (!m_db.commit()) {
        qWarning("WatchDataManager: cannot make a subsystem's tables: %s", qPrintable(m_db.lastError().text()));
        m_db.rollback();
    }
}

bool WatchDataManager::deleteAllData()
{
    return write([&] {
        // The kept step inserts hold the user's last records bound, and one
        // is kept per download size: the next user starts with none.
        m_stepInserts.clear();
        // Every table of the file, so that a subsystem's rows go even in a
        // run that has not used (and registered) its tables yet.
        StoreQuery names(m_db, kOwner);
        if (!names.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                      " AND name NOT LIKE 'sqlite_%'"), {}))
            return false;
        QStringList tables;
        while (names.query().next())
            tables.append(names.query().value(0).toString());
        if (tables.contains(QStringLiteral("Moment")) && !exec(kForgetLikesAtLogout))
            return false;
        for (const QString &table : tables) {
            if (keptAtLogout(table))
                continue;
            QString quoted = table;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            if (!exec(QStringLiteral("DELETE FROM \"%1\"").arg(quoted)))
                return false;
        }
        return true;
    });
}
