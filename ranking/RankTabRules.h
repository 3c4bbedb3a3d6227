#pragma once

#include "ranking/QZUser.h"
#include "ranking/TodayRankSnapshot.h"
#include "ranking/Day_Rank.h"
#include "ranking/ProvinceDayRank.h"
#include "ranking/Province_Rank.h"
#include "ranking/UserDayRank.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the Ranking tab, as functions of the data.
class RankTabRules
{
public:
    static constexpr int kWeekDays = 6;        // days before today in the week
    static constexpr qint64 kPassPercent = 40; // a rank beyond 40 % of the users is behind
    static constexpr int kMaxProvinces = 9;
    static constexpr int kAheadPercent = 51;

    // A day is behind when it has no usable ranking or more than 60 % of the
    // users were ahead.
    static bool isBehind(const Day_Rank &row);
    // Days behind of the week: the stored ones behind and every day missing.
    static int behindDays(const QList<Day_Rank> &weekRows);
    static bool weekNeedsRequest(const QList<Day_Rank> &weekRows);
    static QString weekTip(int behind);
    // Whether a rank asked at `askedAt` was asked before `lastUpload`, when
    // the host last took a sync's records: the host ranked without them.
    // Invalid times never are.
    static bool askedBeforeUpload(const QDateTime &askedAt, const QDateTime &lastUpload);

    // Today and the six days before, newest first, each `rankTime` its day's
    // local midnight in ms; today's place comes from the snapshot when it is
    // today's, the others from the row stored for that day (the last wins).
    static QList<UserDayRank> weekRankList(const QDate &today, const QList<Day_Rank> &weekRows,
                                           const TodayRankSnapshot &snapshot);

    // The stored provinces whose name lies in one of the region table's
    // province names, in the rows' order, at most kMaxProvinces. A row without
    // a name matches nothing.
    static QList<ProvinceDayRank> provinceList(const QList<Province_Rank> &rows, const QStringList &provinceNames);
    // "祝贺…获得冠军，今天…朋友请加油!" with the first province of the highest
    // and of the lowest index; empty without provinces.
    static QString provinceTip(const QList<ProvinceDayRank> &provinces);

    struct TodayRow
    {
        QString tip;
        QString distance;
        // The two digits of the beaten percent; none leaves the images as they are.
        std::optional<int> tens;
        std::optional<int> ones;
    };
    static TodayRow todayRow(const TodayRankSnapshot &snapshot);

    // Today's list: the users with at least kListMinSteps, in reply order,
    // at most kListMaxUsers.
    static constexpr qint64 kListMinSteps = 1000;
    static constexpr int kListMaxUsers = 121;
    static QList<QZUser> listedUsers(const QList<QZUser> &users);
};
