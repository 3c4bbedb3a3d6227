/*
 * Tests the simulated ranking endpoints against five seeded users. A fixed zone eight hours ahead
 * of UTC and a fixed day keep every midnight stable on any machine. setZone is called on the class
 * and not on an instance, so TearDown restores the system zone to keep the fixed zone from
 * carrying into later tests. today() asks register.do for the current day's ranking, and window()
 * asks rank.do for per-day or per-province ranks between two millisecond bounds.
 */
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimRankEndpoints.h"
#include "tests/support/ServiceHostTest.h"

#include <QJsonArray>
#include <QTimeZone>

namespace {

// A fixed UTC+8 offset, so day boundaries do not depend on the machine's zone setting.
const QTimeZone kZone(8 * 3600);
const QDate kToday(2024, 3, 9);

// Milliseconds since the epoch at the start of the day in kZone.
qint64 midnight(const QDate &day)
{
    return day.startOfDay(kZone).toMSecsSinceEpoch();
}

class SimRanking : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        SimRankEndpoints::setZone(kZone);
        // Five users are seeded as of 15:00 on kToday.
        SimRankEndpoints::seedPopulation(host, 5, QDateTime(kToday, QTime(15, 0), kZone));
    }
    void TearDown() override
    {
        SimRankEndpoints::setZone(QTimeZone::systemTimeZone());
        ServiceHostTest::TearDown();
    }

    // Each call also checks transport success and RetCode 0, so the tests only handle the data
    // array.
    QJsonArray data(const QString &path, const QString &method, const HttpQuery &query)
    {
        const HttpResult result = await(ServiceRequest::get(path, method, query));
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(result.json.value("RetCode").toInt(-1), 0);
        return result.json.value("data").toArray();
    }

    QJsonArray today()
    {
        // The end is the next midnight minus 1000 ms, the last whole second of today.
        return data("register.do", "apprank",
                    {{"qzuserid", "10001"},
                     {"begintime", QString::number(midnight(kToday))},
                     {"endtime", QString::number(midnight(kToday.addDays(1)) - 1000)}});
    }

    QJsonArray window(const char *method, qint64 start, qint64 end, qint64 userId)
    {
        return data("rank.do", method,
                    {{"qzuserid", QString::number(userId)},
                     {"startSearchTime", QString::number(start)},
                     {"endSearchTime", QString::number(end)}});
    }
};

} // namespace

TEST_F(SimRanking, TodaysRankingFollowsTheRecordsAndARecordUploadedTodayMovesItsUserUp)
{
    const QJsonArray before = today();
    ASSERT_EQ(before.size(), 5);
    // The list must be sorted by TodaySteps from high to low; ties are allowed.
    for (int i = 1; i < before.size(); ++i)
        EXPECT_GE(before[i - 1]["TodaySteps"].toInteger(), before[i]["TodaySteps"].toInteger());
    const QJsonObject last = before.last().toObject();
    EXPECT_FALSE(last["Nickname"].toString().isEmpty());
    // The avatar is served.
    HttpRequest avatarRequest = HttpRequest::get(QUrl(last["headImgUrl"].toString()));
    avatarRequest.expectsJsonObject = false;
    const HttpResult avatar = await(avatarRequest);
    EXPECT_TRUE(avatar.body.startsWith("\x89PNG\r\n"));

    const qint64 userId = last["UserId"].toInteger();
    // The record goes to the first device bound to the last-ranked user.
    const QString mac = host.state().devices.macsOf(userId).first();
    SimSteps::Record walk;
    walk.stepType = 1;
    walk.steps = 50000;
    // Ten minutes starting at 14:00, before the 15:00 seed instant and inside today's range.
    walk.startTime = QDateTime(kToday, QTime(14, 0), kZone).toMSecsSinceEpoch();
    walk.endTime = walk.startTime + 600000;
    host.state().steps.submit(mac, walk);
    SimSteps::Record rest = walk;
    // Starts where the walk ends and has the same 50000 steps.
    rest.stepType = 2; // resting steps do not count
    rest.startTime = walk.endTime;
    rest.endTime = rest.startTime + 60000;
    host.state().steps.submit(mac, rest);

    const QJsonArray after = today();
    EXPECT_EQ(after.first()["UserId"].toInteger(), userId);
    // The last user moves to the top and gains exactly 50000, so the resting record added nothing.
    EXPECT_EQ(after.first()["TodaySteps"].toInteger(), last["TodaySteps"].toInteger() + 50000);
}

TEST_F(SimRanking, PastDaysGiveOneEntryPerDayAtItsMidnightWithRankAndTotal)
{
    const qint64 userId = today().first()["UserId"].toInteger();
    // Both bounds sit one minute before a midnight, so the window holds the seven midnights from
    // kToday-7 to kToday-1. For example, entry 0 must carry the midnight of kToday-7.
    const qint64 end = midnight(kToday) - 60000;
    const qint64 start = midnight(kToday.addDays(-7)) - 60000;
    const QJsonArray days = window("getuserdayrank", start, end, userId);
    ASSERT_EQ(days.size(), 7);
    for (int i = 0; i < days.size(); ++i) {
        EXPECT_EQ(days[i]["RankTime"].toInteger(), midnight(kToday.addDays(i - 7)));
        EXPECT_EQ(days[i]["Total"].toInteger(), 5);
        EXPECT_EQ(days[i]["UserId"].toInteger(), userId);
        EXPECT_GE(days[i]["Rank"].toInteger(), 1);
        EXPECT_GT(days[i]["Steps"].toInteger(), 0);
    }
    // A window's bounds are included: one that starts at a midnight holds that day.
    EXPECT_EQ(window("getuserdayrank", midnight(kToday.addDays(-1)), midnight(kToday.addDays(-1)), userId).size(), 1);
    // Someone without a bound device has no place.
    EXPECT_EQ(window("getuserdayrank", start, end, 99999).first()["Total"].toInteger(), 0);
}

TEST_F(SimRanking, EachProvinceOncePerDayAtItsMidnight)
{
    const QDate yesterday = kToday.addDays(-1);
    // From yesterday's midnight to one second before today's, which is exactly one day.
    const QJsonArray provinces =
        window("allprovincedayrank", midnight(yesterday), midnight(kToday) - 1000, 10001);
    ASSERT_EQ(provinces.size(), 5); // five users, five provinces
    QStringList names;
    qint64 best = 0;
    for (int i = 0; i < provinces.size(); ++i) {
        names.append(provinces[i]["ProvinceName"].toString());
        EXPECT_EQ(provinces[i]["RankTime"].toInteger(), midnight(yesterday));
        // Ranks run from 1 to 5 in list order, and the highest ActiveLevel must be exactly 100.
        EXPECT_EQ(provinces[i]["Rank"].toInteger(), i + 1);
        best = std::max(best, provinces[i]["ActiveLevel"].toInteger());
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(best, 100);

    // sim/users lists the seeded users, and the first of them is in 广东.
    const HttpResult users = await(HttpRequest::get(QUrl(host.urlFor("sim/users"))));
    ASSERT_EQ(users.json.value("users").toArray().size(), 5);
    EXPECT_EQ(users.json.value("users").toArray().first()["Province"].toString(), "广东");
}
