/*
 * Keeps the Ranking tab's rows in two SQL tables that are created on first use. Day_Rank holds one
 * own rank per day, keyed by its unique rank_time; Province_Rank holds the provinces' daily
 * activity. Every access goes through store(), which registers the tables once and then hands out
 * the shared WatchDataManager. Writes build value lists whose order matches the statements'
 * placeholders, and reads pass a row reader whose column indexes match the selected column list.
 * Day rank writes that change something bump an in-memory counter and post DayRanksChanged. The
 * window helpers turn local midnights into the millisecond bounds used by queries and requests.
 */
#include "ranking/RankTable.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "ranking/Utils.h"
#include "store/WatchDataCondition.h"
#include "store/StoreQuery.h"
#include "store/WatchDataManager.h"

#include <QSqlQuery>

namespace {

// Six midnights back plus today spans the stored week, which leaves today out.
constexpr int kWeekDaysBack = 6;
constexpr int kRequestDaysBack = 7;
// One minute, taken off both ends of the week request window.
constexpr qint64 kWeekRequestEndGapMs = 60000;
// One second, so that the province window ends just before today's midnight.
constexpr qint64 kProvinceEndGapMs = 1000;

// One day rank per day (rank_time unique); a province keeps one row per day,
// which the insert checks. Province_Rank's total belongs to the model but
// nothing writes it. Names and columns are those of every earlier file.
QStringList tableStatements()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS Day_Rank (qz_user_id INTEGER, rank INTEGER, steps INTEGER,"
                       " rank_time INTEGER UNIQUE, create_time INTEGER, total INTEGER)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Province_Rank (province_id INTEGER, province_name TEXT,"
                       " active_level INTEGER, rank_time INTEGER, rank INTEGER, like_num INTEGER,"
                       " create_time INTEGER, total NUMERIC)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS Province_Rank_time ON Province_Rank (rank_time)"),
    };
}

// The column lists and the readers after them go together.
constexpr QLatin1StringView kDayRankColumns("qz_user_id, rank, steps, rank_time, create_time, total");
constexpr QLatin1StringView kProvinceColumns(
    "province_id, province_name, active_level, rank_time, rank, like_num, create_time");

// midnightDaysBack(0) is today's local midnight and midnightDaysBack(1) is yesterday's, in ms.
qint64 midnightDaysBack(int days)
{
    return Utils::midnightMs(Utils::today().addDays(-days));
}

// Registering here, on every access, guarantees the tables are known to the store before any query
// or write runs.
WatchDataManager &store()
{
    RankTable::registerTables();
    return WatchDataManager::sharedInstanse();
}

// An empty name is no name.
QVariant textOrNull(const QString &text)
{
    // A nameless province is stored as NULL. The insert's "province_name IS ?" check then matches
    // NULL against NULL, which "=" would not.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

constexpr char kOwner[] = "RankTable";

// Lives only in memory and starts from 0 in each process.
qint64 dayRankChangeCount = 0;

template <typename Row>
QList<Row> select(const QString &sql, const QVariantList &values, Row (*read)(const QSqlQuery &))
{
    // Every query runs under the kOwner tag.
    return store().select(kOwner, sql, values, read);
}

Day_Rank readDayRank(const QSqlQuery &query)
{
    Day_Rank row;
    row.qz_user_id = query.value(0).toLongLong();
    row.rank = query.value(1).toLongLong();
    row.steps = query.value(2).toLongLong();
    row.rank_time = query.value(3).toLongLong();
    row.create_time = query.value(4).toLongLong();
    row.total = query.value(5).toLongLong();
    return row;
}

Province_Rank readProvince(const QSqlQuery &query)
{
    Province_Rank row;
    row.province_id = query.value(0).toLongLong();
    row.province_name = query.value(1).toString();
    row.active_level = query.value(2).toLongLong();
    row.rank_time = query.value(3).toLongLong();
    row.rank = query.value(4).toLongLong();
    row.like_num = query.value(5).toLongLong();
    row.create_time = query.value(6).toLongLong();
    return row;
}

QVariantList dayRankValues(const UserDayRank &rank)
{
    // The order follows the INSERT's column list: user, rank, steps, total, create_time,
    // rank_time.
    return {rank.qzUserId, rank.rank, rank.steps, rank.total, rank.createTime, rank.rankTime};
}

QVariantList provinceValues(const ProvinceDayRank &rank)
{
    const QVariant name = textOrNull(rank.provinceName);
    // The first seven values fill the inserted row. The last three feed the NOT EXISTS check on
    // id, name and day.
    return {rank.provinceId, name, rank.activeLevel, rank.rankTime, rank.rank,
            rank.likeNum,    rank.createTime, rank.provinceId, name, rank.rankTime};
}

} // namespace

void RankTable::registerTables()
{
    // A function-local static runs the registration once per process, however many callers reach
    // store().
    static const bool registered = [] {
        WatchDataManager::registerTables(tableStatements());
        return true;
    }();
    Q_UNUSED(registered)
}

bool RankTable::checkUserRankExist(qint64 rankTime)
{
    // The unary plus turns the captureless lambda into a plain function pointer, matching select's
    // reader parameter; Row is deduced as bool.
    return !select(QStringLiteral("SELECT 1 FROM Day_Rank WHERE rank_time = ? LIMIT 1"), {rankTime},
                   +[](const QSqlQuery &) { return true; })
                .isEmpty();
}

bool RankTable::insertUserRankListData(const QList<UserDayRank> &ranks)
{
    // The host ranks a day by the steps it holds when asked: a later answer
    // for a day (asked after more of its records reached the host) replaces
    // the stored rank, and one that says the same changes nothing. Within
    // one answer the first rank of a day counts. The replacement may take
    // the row id and day of the row it replaces, so readers learn of it from
    // the change count, not from the table's shape.
    QList<QVariantList> replaced;
    QList<QVariantList> added;
    for (const UserDayRank &rank : ranks) {
        // The order matches the DELETE placeholders: the day first, then the four values compared
        // with IS.
        replaced.append({rank.rankTime, rank.qzUserId, rank.rank, rank.steps, rank.total});
        added.append(dayRankValues(rank));
    }
    qint64 changed = 0;
    // The steps are chained with &&, so a failed prepare or run stops the remaining steps and the
    // lambda returns false.
    const bool written = store().writeTables([&](const QSqlDatabase &db) {
        StoreQuery replace(db, kOwner);
        StoreQuery insert(db, kOwner);
        return replace.prepare(QStringLiteral("DELETE FROM Day_Rank WHERE rank_time = ? AND NOT (qz_user_id IS ?"
                                              " AND rank IS ? AND steps IS ? AND total IS ?)"))
            && replace.runEach(replaced, &changed)
            && insert.prepare(QStringLiteral("INSERT OR IGNORE INTO Day_Rank (qz_user_id, rank, steps, total,"
                                             " create_time, rank_time) VALUES (?, ?, ?, ?, ?, ?)"))
            && insert.runEach(added, &changed);
    });
    // A rolled-back answer changed nothing.
    if (written && changed > 0) {
        // Readers compare dayRankChanges() against the value they last saw to learn that a rank
        // was replaced.
        ++dayRankChangeCount;
        NotificationCenter::defaultCenter().post(NotificationNames::DayRanksChanged);
    }
    return written;
}

bool RankTable::ranksMissWalkedDays(const QList<Day_Rank> &rows)
{
    for (const Day_Rank &row : rows) {
        // Only days ranked at 0 steps are checked; any other stored rank is taken as it stands.
        if (row.steps != 0)
            continue;
        const QDate day = Utils::dayOfMs(row.rank_time);
        // The range runs from the day's local midnight up to, but not including, the next
        // midnight, and only records with steps above 0 count.
        const WatchDataCondition walked =
            WatchDataCondition::where(WatchDataCondition::Field::StartTime, WatchDataCondition::Comparison::GreaterOrEqual,
                                      Utils::midnightMs(day))
                .andWhere(WatchDataCondition::Field::StartTime, WatchDataCondition::Comparison::Less,
                          Utils::midnightMs(day.addDays(1)))
                .andWhere(WatchDataCondition::Field::Steps, WatchDataCondition::Comparison::Greater, 0);
        // One query runs per zero-step day, and the first day with walking found ends the search.
        if (!store().qureStepDataWithPredicate(walked).isEmpty())
            return true;
    }
    return false;
}

QList<Day_Rank> RankTable::selectUserDayRankList(qint64 startTime, qint64 endTime)
{
    // Both bounds are exclusive, so callers pass start - 1 to include a row stamped exactly at the
    // start midnight.
    return select(QStringLiteral("SELECT %1 FROM Day_Rank WHERE rank_time > ? AND rank_time < ? ORDER BY rank_time")
                      .arg(kDayRankColumns),
                  {startTime, endTime}, readDayRank);
}

bool RankTable::insertProvinceRankListData(const QList<ProvinceDayRank> &ranks)
{
    // A province keeps one row per day: a day asked for again adds nothing.
    QList<QVariantList> rows;
    for (const ProvinceDayRank &rank : ranks)
        rows.append(provinceValues(rank));
    // The three trailing values of each row drive the NOT EXISTS check, so inserting the same
    // day's list twice adds no duplicates.
    return store().writeEach(kOwner,
                             QStringLiteral("INSERT INTO Province_Rank (province_id, province_name, active_level,"
                                            " rank_time, rank, like_num, create_time) SELECT ?, ?, ?, ?, ?, ?, ?"
                                            " WHERE NOT EXISTS (SELECT 1 FROM Province_Rank WHERE province_id = ?"
                                            " AND province_name IS ? AND rank_time = ?)"),
                             rows);
}

QList<Province_Rank> RankTable::selectProvinceDayRankList(qint64 startTime, qint64 endTime)
{
    // Rows with activity 0 are left out. Sorting by name descending fixes which provinces survive
    // provinceList's cap.
    return select(QStringLiteral("SELECT %1 FROM Province_Rank WHERE rank_time > ? AND rank_time < ?"
                                 " AND active_level > 0 ORDER BY province_name DESC")
                      .arg(kProvinceColumns),
                  {startTime, endTime}, readProvince);
}

qint64 RankTable::countProvinceRankRows(qint64 startTime, qint64 endTime)
{
    const QList<qint64> count =
        select(QStringLiteral("SELECT COUNT(*) FROM Province_Rank WHERE rank_time > ? AND rank_time < ?"),
               {startTime, endTime}, +[](const QSqlQuery &query) { return query.value(0).toLongLong(); });
    // An empty result list reads as 0 through QList::value.
    return count.value(0);
}

WatchDataManager::TableStamp RankTable::dayRankStamp()
{
    return store().tableStamp(QStringLiteral("Day_Rank"), QStringLiteral("rank_time"));
}

qint64 RankTable::dayRankChanges()
{
    return dayRankChangeCount;
}

QList<Day_Rank> RankTable::weekRows()
{
    // The range covers midnight six days back (through the - 1) up to just before today's
    // midnight, so today never comes from this table.
    return selectUserDayRankList(midnightDaysBack(kWeekDaysBack) - 1, midnightDaysBack(0));
}

QList<Province_Rank> RankTable::yesterdayProvinceRows()
{
    const Window window = provinceDayRankWindow();
    // The - 1 includes rows stamped exactly at yesterday's midnight. The end is exclusive and
    // stops one second before today.
    return selectProvinceDayRankList(window.startMs - 1, window.endMs);
}

bool RankTable::yesterdayProvincesStored()
{
    const Window window = provinceDayRankWindow();
    // Counts rows over the same range that yesterdayProvinceRows reads, but without its filter on
    // active_level.
    return countProvinceRankRows(window.startMs - 1, window.endMs) > 0;
}

RankTable::Window RankTable::userDayRankWindow()
{
    const qint64 today = midnightDaysBack(0);
    // The request spans from seven midnights back to today's midnight, each end shifted one minute
    // earlier.
    return {midnightDaysBack(kRequestDaysBack) - kWeekRequestEndGapMs, today - kWeekRequestEndGapMs};
}

RankTable::Window RankTable::provinceDayRankWindow()
{
    // Yesterday from its midnight to one second before today's midnight.
    return {midnightDaysBack(1), midnightDaysBack(0) - kProvinceEndGapMs};
}
