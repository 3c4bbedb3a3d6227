/*
 * Tests the simulated step store through submit, download and user-info requests, and through the
 * demo seed. The fixture pins the store's clock to a single millisecond, so the tests show that
 * the host still gives each record a distinct stamp for paging. Records are keyed by device MAC in
 * any letter case. A record sent again with the same start time on the same device keeps its first
 * server id and its first values. Downloads page forward from a sync time and return records with
 * stamps strictly greater than that time.
 */
#include "sim/band/BandActivityGenerator.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimStepEndpoints.h"
#include "tests/support/ServiceHostTest.h"

#include <QJsonArray>

namespace {

// Inside this namespace the fixture's name hides the host's SimSteps type, which is why the last
// test writes ::SimSteps::Record.
class SimSteps : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        // Every stamp the same millisecond: the host must still keep them apart.
        host.state().steps.setClock([] { return qint64(1700000000000); });
    }

    // A one-minute walking entry (step_type 1) that starts at start, in milliseconds.
    static QJsonObject entry(qint64 start, qint64 steps)
    {
        return {{"start_time", start}, {"end_time", start + 60000}, {"steps", steps}, {"step_type", 1}};
    }

    QUrl at(const QString &path) const { return QUrl(host.urlFor(path)); }

    QJsonObject submit(const QString &mac, const QJsonArray &entries)
    {
        // The MAC goes in the query, and the entries go in the JSON body under "data".
        return await(HttpRequest::jsonPost(at("appsubmit.do"), {{"method", "submitstep"}, {"devicemac", mac}},
                                           {{"data", entries}})).json;
    }

    QJsonObject download(const QString &mac, qint64 after, int limit)
    {
        // after becomes startSearchTime, endSearchTime stays 0, and limit caps how many records
        // come back.
        return await(HttpRequest::get(at("app.do"), {{"method", "downloadstep"},
                                                     {"devicemac", mac},
                                                     {"startSearchTime", QString::number(after)},
                                                     {"endSearchTime", "0"},
                                                     {"downloadlimit", QString::number(limit)}})).json;
    }

    QJsonObject userInfo(const QString &userId)
    {
        return await(HttpRequest::get(at("register.do"), {{"method", "appgetuserinfo"}, {"qzuserid", userId}})).json;
    }
};

TEST_F(SimSteps, AcceptsTwelveHexDigitsInAnyCaseAndRefusesOtherMacs)
{
    // The MACs are too short, too long, colon-separated, non-hex, and padded with a trailing
    // space. None may get the success code 1, and none may store a record.
    for (const char *mac : {"", "F4A1B2C3D4E", "F4A1B2C3D4E5F", "F4:A1:B2:C3:D4", "G4A1B2C3D4E5", "F4A1B2C3D4E5 "}) {
        EXPECT_NE(submit(mac, {entry(1700000000000, 10)}).value("RetCode").toInt(), 1) << mac;
        EXPECT_NE(download(mac, 0, 10).value("RetCode").toInt(), 1) << mac;
    }
    EXPECT_EQ(host.state().steps.recordCount(), 0);
    EXPECT_EQ(submit("f4a1b2c3d4e5", {entry(1700000000000, 10)}).value("RetCode").toInt(), 1);
    // A record stored through the lower-case MAC is downloaded through the upper-case one.
    EXPECT_EQ(download("F4A1B2C3D4E5", 0, 10).value("data").toArray().size(), 1) << "one device whatever the case";
}

TEST_F(SimSteps, ARecordSentAgainGetsItsFirstServerIdAndIsHeldOnce)
{
    const QJsonArray first = submit("F4A1B2C3D4E5", {entry(1700000000000, 10), entry(1700000060000, 20)})
                                 .value("data").toArray();
    ASSERT_EQ(first.size(), 2);
    // The entry at 1700000060000 repeats the first submit's start time: it gets the earlier server
    // id and keeps 20 steps, not 99. The device ends up with 3 records, and another device adds
    // its own copy, for 4 in total.
    const QJsonArray again = submit("F4A1B2C3D4E5", {entry(1700000060000, 99), entry(1700000120000, 30)})
                                 .value("data").toArray();
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again.at(0)["serverId"], first.at(1)["serverId"]);
    EXPECT_EQ(again.at(0)["startTime"].toDouble(), 1700000060000.0);
    EXPECT_NE(again.at(1)["serverId"], first.at(1)["serverId"]);
    EXPECT_EQ(host.state().steps.records("F4A1B2C3D4E5").size(), 3);
    EXPECT_EQ(host.state().steps.records("F4A1B2C3D4E5").at(1).steps, 20) << "the first copy is kept";
    // Another device holds its own copy of the same times.
    EXPECT_EQ(submit("F4A1B2C3D4E6", {entry(1700000000000, 10)}).value("data").toArray().size(), 1);
    EXPECT_EQ(host.state().steps.recordCount(), 4);
}

TEST_F(SimSteps, DownloadPagesByStrictlyIncreasingStampsOldestFirst)
{
    QJsonArray entries;
    // Five entries one minute apart, with 10 to 14 steps.
    for (int i = 0; i < 5; ++i)
        entries.append(entry(1700000000000 + i * 60000, 10 + i));
    submit("F4A1B2C3D4E5", entries);

    const QJsonObject firstPage = download("F4A1B2C3D4E5", 0, 3);
    EXPECT_EQ(firstPage.value("RetCode").toInt(), 1);
    const QJsonArray firstData = firstPage.value("data").toArray();
    ASSERT_EQ(firstData.size(), 3);
    EXPECT_EQ(firstData.at(0)["steps"].toInt(), 10);
    EXPECT_EQ(firstData.at(2)["steps"].toInt(), 12);
    // SyncTime is the stamp of the third record, the last one returned. Paging from it returns
    // only the 13 and 14 entries.
    const qint64 syncTime = qint64(firstPage.value("SyncTime").toDouble());
    EXPECT_EQ(syncTime, host.state().steps.records("F4A1B2C3D4E5").at(2).stamp);

    const QJsonObject rest = download("F4A1B2C3D4E5", syncTime, 3);
    const QJsonArray restData = rest.value("data").toArray();
    ASSERT_EQ(restData.size(), 2) << "a capped reply is continued from its sync time";
    EXPECT_EQ(restData.at(0)["steps"].toInt(), 13);
    EXPECT_EQ(restData.at(1)["serverId"].toInt(), host.state().steps.records("F4A1B2C3D4E5").at(4).serverId);

    // When nothing is newer, SyncTime stays the same, and "pic" is still present as an array.
    const QJsonObject nothing = download("F4A1B2C3D4E5", qint64(rest.value("SyncTime").toDouble()), 3);
    EXPECT_TRUE(nothing.value("data").toArray().isEmpty());
    EXPECT_EQ(nothing.value("SyncTime"), rest.value("SyncTime")) << "nothing new keeps the time";
    EXPECT_TRUE(nothing.value("pic").isArray());
}

TEST_F(SimSteps, UserInfoFiguresComeFromTheStepsOfTheUsersDevices)
{
    // Only F4A1B2C3D4E5 is bound to 10001, so the 999999 steps on E6 must not count.
    ASSERT_EQ(host.state().devices.bind(10001, "f4a1b2c3d4e5"), SimDeviceBindings::BindResult::Bound);
    submit("F4A1B2C3D4E5", {entry(1700000000000, 150000), entry(1700000060000, 1234)});
    submit("F4A1B2C3D4E6", {entry(1700000000000, 999999)});

    const QJsonObject reply = userInfo("10001");
    EXPECT_EQ(reply.value("ErrCode").toInt(), 0);
    // 150000 + 1234 = 151234 steps, and healthPoints 1512 equals 151234 / 100 with the fraction
    // dropped. nextleveldistance 48766 is what 151234 lacks to reach 200000.
    EXPECT_EQ(reply.value("totalSteps").toInt(), 151234);
    EXPECT_EQ(reply.value("healthPoints").toInt(), 1512);
    EXPECT_EQ(reply.value("level").toInt(), 2);
    EXPECT_EQ(reply.value("nextleveldistance").toInt(), 48766);

    // A non-numeric user id gets a nonzero ErrCode.
    EXPECT_NE(userInfo("x").value("ErrCode").toInt(), 0);
}

TEST_F(SimSteps, TheDemoHoldsWeeksOfHistoryEndingBeforeTheBandsOwnDays)
{
    // One instant for the seed and the expectations, so the test cannot straddle midnight.
    const QDateTime now(QDate(2026, 6, 15), QTime(23, 59, 59));
    SimStepEndpoints::seedDemo(host, now);
    const QList<::SimSteps::Record> records = host.state().steps.records(SimAccountEndpoints::kDemoBandMac);
    ASSERT_FALSE(records.isEmpty());
    const QDate today = now.date();
    // The band's own days end today, so the first band day is today minus (kDemoBandDays - 1). The
    // history starts kDemoHistoryDays before that day.
    const QDate firstBandDay = today.addDays(-(SimStepEndpoints::kDemoBandDays - 1));
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(records.first().startTime).date(),
              firstBandDay.addDays(-SimStepEndpoints::kDemoHistoryDays));
    // The + 1 lets the last record end exactly at the first band day's midnight, but not after it.
    EXPECT_LT(records.last().endTime, firstBandDay.startOfDay().toMSecsSinceEpoch() + 1);
    EXPECT_LT(records.size(), 3000) << "the whole history comes down in one download";
    const qint64 demoUser = host.state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber)->userId;
    // The demo account is bound to the demo band MAC and to no other device.
    EXPECT_EQ(host.state().devices.macsOf(demoUser), QStringList{SimAccountEndpoints::kDemoBandMac});
}

} // namespace
