/*
 * Holds the Ranking tab's decisions as static functions of stored rows and today's snapshot. These
 * cover which days count as behind, when the week must be asked again, the seven-day list the week
 * chart draws, the filtered province list with its tip, today's summary row and today's user list.
 * Nothing here touches the store or the network, so the page passes in everything each function
 * needs.
 */
#include "ranking/RankTabRules.h"

#include "ranking/Utils.h"

#include <algorithm>

bool RankTabRules::isBehind(const Day_Rank &row)
{
    // The test uses integer percent: rank 41 of 100 is behind, rank 40 is not, and rank 81 of 200
    // gives 8100 / 200 = 40, which is not behind. A total of 0 counts as behind and also avoids
    // the division.
    return row.total == 0 || row.rank * 100 / row.total > kPassPercent;
}

int RankTabRules::behindDays(const QList<Day_Rank> &weekRows)
{
    const int stored = int(std::count_if(weekRows.begin(), weekRows.end(), isBehind));
    // Missing days count as behind. With 4 stored rows, 1 of them behind, the result is 1 + 2 = 3.
    // Extra rows never make the missing count negative.
    const int missing = std::max(0, kWeekDays - int(weekRows.size()));
    return stored + missing;
}

bool RankTabRules::weekNeedsRequest(const QList<Day_Rank> &weekRows)
{
    return weekRows.size() < kWeekDays;
}

QString RankTabRules::weekTip(int behind)
{
    return QStringLiteral("本周%1天落后了，加油运动哦，亲!").arg(behind);
}

bool RankTabRules::askedBeforeUpload(const QDateTime &askedAt, const QDateTime &lastUpload)
{
    return askedAt.isValid() && lastUpload.isValid() && askedAt < lastUpload;
}

QList<UserDayRank> RankTabRules::weekRankList(const QDate &today, const QList<Day_Rank> &weekRows,
                                              const TodayRankSnapshot &snapshot)
{
    QList<UserDayRank> list;
    // back runs from 0 to kWeekDays inclusive, giving 7 entries with today first.
    for (int back = 0; back <= kWeekDays; ++back) {
        UserDayRank item;
        const QDate day = today.addDays(-back);
        item.rankTime = Utils::midnightMs(day);
        // Only the snapshot can rank today; stored rows are skipped for back 0. When the snapshot
        // is stale, today keeps rank and total 0, which the chart draws on the bottom edge and
        // labels "0%".
        if (back == 0 && snapshot.isToday()) {
            item.rank = snapshot.rank;
            item.total = snapshot.ranktotal;
        }
        for (const Day_Rank &row : weekRows) {
            // There is no break, so when two stored rows fall on the same local day the later one
            // in weekRows wins.
            if (back > 0 && Utils::dayOfMs(row.rank_time) == day) {
                item.rank = row.rank;
                item.qzUserId = row.qz_user_id;
                item.steps = row.steps;
                item.total = row.total;
            }
        }
        list.append(item);
    }
    return list;
}

QList<ProvinceDayRank> RankTabRules::provinceList(const QList<Province_Rank> &rows, const QStringList &provinceNames)
{
    QList<ProvinceDayRank> list;
    for (const Province_Rank &row : rows) {
        // The cap counts accepted provinces only, so skipped rows do not use up places.
        if (list.size() >= kMaxProvinces)
            break;
        if (row.province_name.isEmpty())
            continue;
        // The match is by substring: a stored name is known when some region-table name contains
        // it.
        const bool known = std::any_of(provinceNames.begin(), provinceNames.end(), [&](const QString &name) {
            return name.contains(row.province_name);
        });
        if (!known)
            continue;
        ProvinceDayRank province;
        province.provinceName = row.province_name;
        province.activeLevel = row.active_level;
        province.provinceId = row.province_id;
        province.likeNum = row.like_num;
        province.rank = row.rank;
        province.rankTime = row.rank_time;
        list.append(province);
    }
    return list;
}

QString RankTabRules::provinceTip(const QList<ProvinceDayRank> &provinces)
{
    if (provinces.isEmpty())
        return {};
    qint64 max = 0;
    // The start values lie outside the 0 to 100 index range, so the first province always sets
    // both bounds.
    qint64 min = 101;
    for (const ProvinceDayRank &province : provinces) {
        max = std::max(max, province.activeLevel);
        min = std::min(min, province.activeLevel);
    }
    QString champion;
    QString laggard;
    for (const ProvinceDayRank &province : provinces) {
        // The isNull checks keep the first province in list order that has the top or bottom
        // index, even when several tie.
        if (champion.isNull() && province.activeLevel == max)
            champion = province.provinceName;
        if (laggard.isNull() && province.activeLevel == min)
            laggard = province.provinceName;
    }
    return QStringLiteral("祝贺%1获得冠军，今天%2朋友请加油!").arg(champion, laggard);
}

RankTabRules::TodayRow RankTabRules::todayRow(const TodayRankSnapshot &snapshot)
{
    TodayRow row;
    // Any unusable snapshot returns an empty row with no digits, so the page leaves its percent
    // images untouched.
    if (!snapshot.isToday() || snapshot.ranktotal < 1 || snapshot.rank < 1 || snapshot.rank > snapshot.ranktotal)
        return row;
    const qint64 percent = TodayRankSnapshot::beatenPercent(snapshot.rank, snapshot.ranktotal);
    row.distance = QStringLiteral("距离冠军还有%1步").arg(snapshot.rankmiss);
    // A beaten percent of 50 reads as behind; 51 and above read as ahead.
    row.tip = percent < kAheadPercent ? QStringLiteral("今天已经落后了") : QStringLiteral("今天已经步入先行行列");
    // A percent of 73 gives the digits 7 and 3.
    row.tens = int(percent / 10);
    row.ones = int(percent % 10);
    return row;
}

QList<QZUser> RankTabRules::listedUsers(const QList<QZUser> &users)
{
    QList<QZUser> listed;
    for (const QZUser &user : users) {
        // Users under the step minimum are skipped without using up a place. The cap is checked
        // after appending, so the list stops at exactly kListMaxUsers.
        if (user.todaySteps < kListMinSteps)
            continue;
        listed.append(user);
        if (listed.size() >= kListMaxUsers)
            break;
    }
    return listed;
}
