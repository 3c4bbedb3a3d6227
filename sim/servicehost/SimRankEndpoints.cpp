/*
 * Serves rankings computed afresh on every request from the step records of each account's bound
 * devices. A request window is split by daysIn into the host-zone days whose midnight it holds.
 * Each of those days is then ranked on its own, per user or per province. seedPopulation builds
 * accounts, avatars, bound bands and scaled generated records so that the rankings have data. The
 * zone is process-wide static state that setZone replaces for every later day calculation.
 */
#include "sim/servicehost/SimRankEndpoints.h"

#include "sim/band/BandActivityGenerator.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAvatar.h"

#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <optional>

namespace {

// Generated records carry seconds, while stored step records use milliseconds.
constexpr qint64 kMsPerSecond = 1000;
// Only these three step types add to a user's steps; records of any other type are ignored.
constexpr qint64 kStepTypeWalk = 1;
constexpr qint64 kStepTypeWalkAlt = 10;
constexpr qint64 kStepTypeRun = 11;
constexpr int kRetCodeOk = 0;
// Sent alone, without data, when the user id or a window bound is missing or not a number.
constexpr int kRetCodeRefused = 2;
constexpr int kMaxLevel = 100;

// A known province's ProvinceId is its position here plus one; seeded users cycle through this
// list by index.
const char *const kProvinces[] = {"广东", "北京", "上海", "浙江", "江苏", "四川", "湖北", "山东", "福建", "湖南", "陕西"};
const char *const kNicknames[] = {"晨跑的鹿", "小步快走", "阿杰", "夏天", "云朵", "老周", "木木", "星河", "青柠", "大熊"};

// A function-local static, so the override is shared by every caller and built on first use; empty
// means the system zone.
std::optional<QTimeZone> &zoneOverride()
{
    static std::optional<QTimeZone> zone;
    return zone;
}

struct Ranked
{
    qint64 userId = 0;
    qint64 steps = 0;
};

bool counts(qint64 stepType)
{
    return stepType == kStepTypeWalk || stepType == kStepTypeWalkAlt || stepType == kStepTypeRun;
}

// Every account with a bound device by its steps of [fromMs, toMs].
QList<Ranked> ranking(ServiceHostSim &host, qint64 fromMs, qint64 toMs)
{
    QList<Ranked> ranked;
    // Accounts without a bound device are left out rather than ranked at zero.
    for (const SimAccounts::Account &account : host.state().accounts.accounts()) {
        if (!host.state().devices.macsOf(account.userId).isEmpty())
            ranked.append({account.userId, SimRankEndpoints::userSteps(host, account.userId, fromMs, toMs)});
    }
    // Most steps first, ties by lower id, so the order is stable. Example: (id 5, 300), (id 2,
    // 300), (id 9, 500) sorts as 9, 2, 5.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.steps != b.steps ? a.steps > b.steps : a.userId < b.userId;
    });
    return ranked;
}

qint64 midnightMs(const QDate &day)
{
    // startOfDay gives the first valid time of the day, which matters when a zone change skips
    // midnight.
    return day.startOfDay(SimRankEndpoints::zone()).toMSecsSinceEpoch();
}

// The host's days whose midnight lies in [startMs, endMs].
QList<QDate> daysIn(qint64 startMs, qint64 endMs)
{
    QList<QDate> days;
    // Starts at the day holding startMs; that day's midnight is usually before startMs and is then
    // skipped. Example: start 3 May 10:00 and end 5 May 10:00 give 4 May and 5 May. Start after
    // end gives no days.
    QDate day = QDateTime::fromMSecsSinceEpoch(startMs, SimRankEndpoints::zone()).date();
    for (; midnightMs(day) <= endMs; day = day.addDays(1)) {
        if (midnightMs(day) >= startMs)
            days.append(day);
    }
    return days;
}

std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    // Empty, non-numeric or overflowing text fails to parse and gives nullopt.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

struct Window
{
    qint64 userId = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
};

std::optional<Window> window(const SimRequest &request, const char *startKey, const char *endKey)
{
    const auto userId = number(request.param(QStringLiteral("qzuserid")));
    const auto start = number(request.param(QLatin1String(startKey)));
    const auto end = number(request.param(QLatin1String(endKey)));
    // All three values are needed; any one missing refuses the whole request.
    if (!userId || !start || !end)
        return std::nullopt;
    return Window{*userId, *start, *end};
}

SimReply reply(const QJsonArray &data)
{
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}, {QStringLiteral("data"), data}});
}

SimReply refused()
{
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeRefused}});
}

SimReply appRankReply(ServiceHostSim &host, const SimRequest &request)
{
    const auto asked = window(request, "begintime", "endtime");
    return asked ? reply(SimRankEndpoints::appRank(host, asked->startMs, asked->endMs)) : refused();
}

SimReply userDayRank(ServiceHostSim &host, const SimRequest &request)
{
    const auto asked = window(request, "startSearchTime", "endSearchTime");
    if (!asked)
        return refused();
    QJsonArray data;
    for (const QDate &day : daysIn(asked->startMs, asked->endMs)) {
        const qint64 midnight = midnightMs(day);
        // A day runs from its midnight to 1 ms before the next one, both ends included, so days of
        // 23 or 25 hours are measured correctly.
        const QList<Ranked> ranked = ranking(host, midnight, midnightMs(day.addDays(1)) - 1);
        // Rank is the 1-based position. Example: a user found third in a list of 5 gets Rank 3 and
        // Total 5.
        const auto own = std::find_if(ranked.begin(), ranked.end(),
                                      [&](const Ranked &r) { return r.userId == asked->userId; });
        // A user without a bound device has no place that day.
        const bool placed = own != ranked.end();
        // Every day in the window gets one entry, so the reply length equals the number of days.
        data.append(QJsonObject{{QStringLiteral("UserId"), asked->userId},
                                {QStringLiteral("Rank"), placed ? qint64(own - ranked.begin()) + 1 : 0},
                                {QStringLiteral("Steps"), placed ? own->steps : 0},
                                {QStringLiteral("Total"), placed ? qint64(ranked.size()) : 0},
                                {QStringLiteral("RankTime"), midnight}});
    }
    return reply(data);
}

QString provinceOf(ServiceHostSim &host, qint64 userId)
{
    const SimAccounts::Account *account = host.state().accounts.findByUserId(userId);
    // Empty without an account or a Province field; such users drop out of the province ranking.
    return account ? account->profile.value(QStringLiteral("Province")).toString() : QString();
}

qint64 provinceId(const QString &name)
{
    const auto *found = std::find_if(std::begin(kProvinces), std::end(kProvinces),
                                     [&](const char *known) { return name == QString::fromUtf8(known); });
    // Known provinces get ids 1 to 11; any other name gets 100 plus its hash mod 1000, i.e. 100 to
    // 1099, which never meets the known ids, although two unknown names may share an id.
    return found != std::end(kProvinces) ? qint64(found - std::begin(kProvinces)) + 1 : qint64(qHash(name) % 1000) + 100;
}

// One day's provinces with users: the average steps, scaled so that the
// most active province has 100.
QJsonArray provincesOfDay(ServiceHostSim &host, const QDate &day)
{
    const qint64 midnight = midnightMs(day);
    // Each entry is made only when a user is counted, so its user count is at least 1 and the
    // division below cannot be by zero.
    QMap<QString, QPair<qint64, qint64>> sums; // province → (steps, users)
    for (const Ranked &user : ranking(host, midnight, midnightMs(day.addDays(1)) - 1)) {
        const QString province = provinceOf(host, user.userId);
        if (province.isEmpty())
            continue;
        sums[province].first += user.steps;
        sums[province].second += 1;
    }
    QList<QPair<QString, qint64>> averages;
    qint64 best = 0;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        // Integer division truncates. Example: 10001 steps over 2 users gives 5000.
        averages.append({it.key(), it.value().first / it.value().second});
        best = std::max(best, averages.last().second);
    }
    // Highest average first, ties by province name.
    std::sort(averages.begin(), averages.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QJsonArray data;
    for (qsizetype i = 0; i < averages.size(); ++i) {
        // Scaled so the best province reads 100. Example: best 8000, average 6000 gives 6000 * 100
        // / 8000 = 75. When every average is 0, every level is 0.
        const qint64 level = best > 0 ? averages[i].second * kMaxLevel / best : 0;
        data.append(QJsonObject{{QStringLiteral("ProvinceId"), provinceId(averages[i].first)},
                                {QStringLiteral("ProvinceName"), averages[i].first},
                                {QStringLiteral("ActiveLevel"), level},
                                {QStringLiteral("Rank"), i + 1},
                                {QStringLiteral("LikeNum"), 0},
                                {QStringLiteral("RankTime"), midnight}});
    }
    return data;
}

SimReply provinceDayRank(ServiceHostSim &host, const SimRequest &request)
{
    const auto asked = window(request, "startSearchTime", "endSearchTime");
    if (!asked)
        return refused();
    QJsonArray data;
    // Each day's provinces are ranked separately and appended day after day; a day with no counted
    // users adds nothing.
    for (const QDate &day : daysIn(asked->startMs, asked->endMs)) {
        for (const QJsonValue &province : provincesOfDay(host, day))
            data.append(province);
    }
    return reply(data);
}

SimReply users(ServiceHostSim &host)
{
    QJsonArray list;
    // Every account is listed, bound or not; Mac is whatever currentMac gives for it.
    for (const SimAccounts::Account &account : host.state().accounts.accounts()) {
        list.append(QJsonObject{{QStringLiteral("UserId"), account.userId},
                                {QStringLiteral("Nickname"), account.profile.value(QStringLiteral("Nickname"))},
                                {QStringLiteral("Province"), account.profile.value(QStringLiteral("Province"))},
                                {QStringLiteral("Mac"), host.state().devices.currentMac(account.userId)}});
    }
    return SimReply::json({{QStringLiteral("users"), list}});
}

// The user's share of the generated day: from half to one and a half, the
// first user (the demo account's neighbour in ids) at the whole day.
double scaleOf(int index)
{
    // The result runs from 0.5 to 1.49. Example: index 0 gives (0 + 50) % 100 = 50, so 1.0; index
    // 1 gives 87, so 1.37; index 2 gives 124 % 100 = 24, so 0.74.
    return 0.5 + double((index * 37 + 50) % 100) / 100.0;
}

} // namespace

void SimRankEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("register.do"), QStringLiteral("apprank"),
                    [&host](const SimRequest &request) { return appRankReply(host, request); });
    host.addHandler(QStringLiteral("rank.do"), QStringLiteral("getuserdayrank"),
                    [&host](const SimRequest &request) { return userDayRank(host, request); });
    host.addHandler(QStringLiteral("rank.do"), QStringLiteral("allprovincedayrank"),
                    [&host](const SimRequest &request) { return provinceDayRank(host, request); });
    host.addHandler(QStringLiteral("sim/users"), QString(), [&host](const SimRequest &) { return users(host); });
}

QJsonArray SimRankEndpoints::appRank(ServiceHostSim &host, qint64 beginMs, qint64 endMs)
{
    QJsonArray data;
    // The ids come from the accounts list itself, so the lookup below finds each one as long as
    // the state does not change in between.
    for (const Ranked &user : ranking(host, beginMs, endMs)) {
        const SimAccounts::Account *account = host.state().accounts.findByUserId(user.userId);
        data.append(QJsonObject{{QStringLiteral("UserId"), user.userId},
                                {QStringLiteral("TodaySteps"), user.steps},
                                {QStringLiteral("Nickname"), account->profile.value(QStringLiteral("Nickname"))},
                                {QStringLiteral("headImgUrl"), account->profile.value(QStringLiteral("headImgUrl"))}});
    }
    return data;
}

void SimRankEndpoints::seedPopulation(ServiceHostSim &host, int count, const QDateTime &now)
{
    // Moving now into the host zone lines the generated days up with the midnights that ranking
    // uses.
    const QDateTime local = now.toTimeZone(zone());
    // Generated once, for kPopulationHistoryDays + 1 = 9 days; every user gets the same stretches,
    // only scaled.
    const QList<BandRecord> days = BandActivityGenerator::recordsUpTo(local, kPopulationHistoryDays + 1);
    for (int i = 0; i < count; ++i) {
        // Example: i = 7 gives the phone 13900000007.
        const QString phone = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
        // The ten names repeat, but the appended i + 1 keeps them distinct. Example: i = 10 reuses
        // the first name with 11.
        const QString nickname =
            QStringLiteral("%1%2").arg(QString::fromUtf8(kNicknames[i % std::size(kNicknames)])).arg(i + 1);
        SimAccounts::Account &account = host.state().accounts.create(phone, QStringLiteral("123456"), nickname);
        // Each user's avatar is stored as a host file and its served URL is put in the profile.
        const QString avatarPath = QStringLiteral("header/population_%1.png").arg(i + 1);
        host.state().files.insert(avatarPath, SimAvatar::png(i));
        host.state().accounts.setProfileField(account.userId, QStringLiteral("headImgUrl"), host.urlFor(avatarPath));
        host.state().accounts.setProfileField(account.userId, QStringLiteral("Province"),
                                              QString::fromUtf8(kProvinces[i % std::size(kProvinces)]));
        // Example: i = 26 gives the MAC A0B1C200001A.
        const QString mac = QStringLiteral("A0B1C2%1").arg(i, 6, 16, QLatin1Char('0')).toUpper();
        host.state().devices.addDevice(QJsonObject{{QStringLiteral("Mac"), mac},
                                                   {QStringLiteral("DeviceGroup"), QStringLiteral("1")},
                                                   {QStringLiteral("FirmVer"), QStringLiteral("12")}});
        host.state().devices.bind(account.userId, mac);
        const double scale = scaleOf(i);
        for (const BandRecord &stretch : days) {
            SimSteps::Record record;
            record.stepType = stretch.type;
            // Scaled steps are truncated toward zero.
            record.steps = qint64(double(stretch.steps) * scale);
            record.startTime = stretch.startTime * kMsPerSecond;
            record.endTime = stretch.endTime * kMsPerSecond;
            host.state().steps.submit(mac, record);
        }
    }
}

qint64 SimRankEndpoints::userSteps(ServiceHostSim &host, qint64 userId, qint64 fromMs, qint64 toMs)
{
    qint64 total = 0;
    for (const QString &mac : host.state().devices.macsOf(userId)) {
        for (const SimSteps::Record &record : host.state().steps.records(mac)) {
            // Only the start time decides the day, and both bounds are included, so a record
            // crossing midnight counts wholly on the day it starts.
            if (counts(record.stepType) && record.startTime >= fromMs && record.startTime <= toMs)
                total += record.steps;
        }
    }
    return total;
}

void SimRankEndpoints::setZone(const QTimeZone &zone)
{
    // Every later day, midnight and population computation uses this zone.
    zoneOverride() = zone;
}

QTimeZone SimRankEndpoints::zone()
{
    return zoneOverride().value_or(QTimeZone::systemTimeZone());
}
