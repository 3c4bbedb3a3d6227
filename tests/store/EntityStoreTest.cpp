#include "tests/store/StoreFixtures.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/DeviceRecord.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace StoreFixtures;

namespace {

constexpr qint64 kStart = 1700000000000;

QVariantMap deviceRecord(const QString &mac, const QString &model, const QString &firmware)
{
    return {{DeviceRecord::DeviceIdKey, "D-1"},  {DeviceRecord::MacKey, mac},
            {DeviceRecord::DeviceGroupKey, "G"}, {DeviceRecord::FirmVerKey, firmware},
            {DeviceRecord::CurrentBatteryKey, 80}, {DeviceRecord::DeviceModelKey, model}};
}

TEST(DeviceStore, KeepsTheFirstRecordOfAMacAndUpdatesAndDeletesInAnyCase)
{
    ASSERT_TRUE(store().insertDeviceInfo(deviceRecord(kMac, "VT9", "1.0")));
    ASSERT_TRUE(store().insertDeviceInfo(deviceRecord(kMac.toLower(), "VR2", "2.0")));
    ASSERT_TRUE(store().insertDeviceInfo(deviceRecord(kOtherMac, "VT4", "3.0")));

    QList<Device_Data> devices = store().qureDeviceData();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], DeviceRecord::toDeviceData(deviceRecord(kMac, "VT9", "1.0")));
    EXPECT_EQ(devices[0].battery.toLongLong(), 80);

    // The wearable's version report, with the MAC as the service sent it.
    ASSERT_TRUE(store().updateDeviceWithMac(kMac.toLower(), "VTA", "1.1"));
    devices = store().qureDeviceData();
    EXPECT_EQ(devices[0].device_type, "VTA");
    EXPECT_EQ(devices[0].firm_ver, "1.1");
    EXPECT_EQ(devices[1].firm_ver, "3.0");

    ASSERT_TRUE(store().deleteDeviceDataWithDeviceMac(kMac.toLower()));
    devices = store().qureDeviceData();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].mac, kOtherMac);
}

// A downloaded picture belongs to the bound band, as its step records do:
// another band's picture of the same start time does not hide it, and a
// start time this band holds already keeps its first picture. Rows without
// a band count as one band.
TEST(StepPictureStore, DownloadKeysAPictureByItsBandAndStartTime)
{
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    UserDefaults::standardUserDefaults().setInteger(4242, PreferenceKeys::UserId);
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kStart, kOtherMac, "http://p/other.png"));

    const QList<Step_Picture> downloaded{
        Step_Picture::fromDownloadedStepPicture({{"picUrl", "http://p/same-start.png"}, {"startTime", kStart}}),
        Step_Picture::fromDownloadedStepPicture({{"picUrl", "http://p/new.png"}, {"startTime", double(kStart + 1)}}),
        Step_Picture::fromDownloadedStepPicture({{"picUrl", "http://p/again.png"}, {"startTime", kStart + 1}}),
    };
    ASSERT_TRUE(store().insertPicUrlAfterDownLoad(downloaded));
    // The next download of the same band repeats what it holds.
    ASSERT_TRUE(store().insertPicUrlAfterDownLoad(downloaded, kMac.toLower()));

    EXPECT_EQ(countRows("Step_Picture"), 3);
    EXPECT_EQ(store().getPicUrlDataWithDeviceMac(kMac, kStart),
              (QList<Step_Picture>{{kMac, 4242, "http://p/same-start.png", kStart}}));
    EXPECT_EQ(store().getPicUrlDataWithDeviceMac(kMac.toLower(), kStart + 1),
              (QList<Step_Picture>{{kMac, 4242, "http://p/new.png", kStart + 1}}));
    EXPECT_EQ(store().getPicUrlDataWithDeviceMac(kOtherMac, kStart),
              (QList<Step_Picture>{{kOtherMac, 4242, "http://p/other.png", kStart}}));

    // Without a bound band, a download is stored once too.
    ASSERT_TRUE(store().insertPicUrlAfterDownLoad(downloaded, QString()));
    ASSERT_TRUE(store().insertPicUrlAfterDownLoad(downloaded, QString()));
    EXPECT_EQ(countRows("Step_Picture"), 5);
    EXPECT_EQ(store().getPicUrlDataWithDeviceMac(QString(), kStart).size(), 1);
}

TEST(StepPictureStore, UploadSetsOrAddsTheSegmentsPictureAndPostsCellImage)
{
    UserDefaults::standardUserDefaults().setInteger(4242, PreferenceKeys::UserId);
    PostCounter cellImages(NotificationNames::CellImage);

    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kStart, kMac, "http://p/1.png"));
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kStart, kMac.toLower(), "http://p/2.png"));

    EXPECT_EQ(countRows("Step_Picture"), 1);
    const Step_Picture expected{kMac, 4242, "http://p/2.png", kStart};
    EXPECT_EQ(store().getPicUrlDataWithDeviceMac(kMac, kStart), QList<Step_Picture>{expected});
    EXPECT_EQ(cellImages.count(), 2);
}

TEST(StoreLogout, DeleteAllDataKeepsOnlyTheMomentsCache)
{
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + 1)}));
    ASSERT_TRUE(store().insertDeviceInfo(deviceRecord(kMac, "VT9", "1.0")));
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kStart, kMac, "http://p/1.png"));
    ASSERT_TRUE(store().writeTables([](QSqlDatabase &db) {
        QSqlQuery query(db);
        return query.exec("INSERT INTO Moment (moments_id, create_time) VALUES (1, 5)")
            && query.exec("INSERT INTO Moment_Pic (moments_id, pic_url, pic_index) VALUES (1, 'http://p/m.png', 1)");
    }));
    // A subsystem's tables that nothing in this run registered, as the
    // ranks of an earlier run: the previous user's rows must go too.
    ASSERT_TRUE(store().writeTables([](QSqlDatabase &db) {
        QSqlQuery query(db);
        return query.exec("CREATE TABLE Day_Rank (qz_user_id INTEGER, rank INTEGER, steps INTEGER,"
                          " rank_time INTEGER UNIQUE, create_time INTEGER, total INTEGER)")
            && query.exec("CREATE TABLE \"Province Rank\" (province_id INTEGER)")
            && query.exec("INSERT INTO Day_Rank (qz_user_id, rank_time) VALUES (4242, 1)")
            && query.exec("INSERT INTO \"Province Rank\" (province_id) VALUES (1)");
    }));

    ASSERT_TRUE(store().deleteAllData());

    for (const char *table : {"Watch_Data", "Device_Data", "Day_Rank", "\"Province Rank\"", "Step_Picture"})
        EXPECT_EQ(countRows(table), 0) << table;
    EXPECT_EQ(countRows("Moment"), 1);
    EXPECT_EQ(countRows("Moment_Pic"), 1);
}

} // namespace

namespace {

// Groups of tables registered for one test and taken back when it ends,
// however it ends: registered, a group stays for the process, and the
// broken one would report its fault at every later test's open.
class RegisteredForThisTest
{
public:
    ~RegisteredForThisTest()
    {
        for (const QStringList &group : m_groups)
            WatchDataManager::unregisterTablesForTesting(group);
    }
    void add(const QStringList &group)
    {
        m_groups.append(group);
        WatchDataManager::registerTables(group);
    }

private:
    QList<QStringList> m_groups;
};

} // namespace

TEST(StoreRegisteredTables, AreMadeAtOnceAndAtEveryOpenAndABrokenGroupCostsOnlyItself)
{
    RegisteredForThisTest groups;
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + 1)}));
    groups.add({"CREATE TABLE IF NOT EXISTS Extra (a INTEGER)"});
    EXPECT_EQ(countRows("Extra"), 0) << "made while the store was open";

    groups.add({"CREATE TABLE IF NOT EXISTS Half (a INTEGER)", "CREATE TABLE Broken ("});
    groups.add({"CREATE TABLE IF NOT EXISTS Later (a INTEGER)"});
    ASSERT_TRUE(store().insertCoreData({step(kStart + 5, kStart + 6)}));
    EXPECT_EQ(countRows("Watch_Data"), 2) << "the store stays in use";
    EXPECT_EQ(countRows("Half"), -1) << "a broken group makes nothing";

    // A new file gets every group that works.
    WatchDataManager::resetForTesting();
    ASSERT_TRUE(QFile::remove(WatchDataManager::storePath()));
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + 1)}));
    EXPECT_EQ(countRows("Extra"), 0);
    EXPECT_EQ(countRows("Later"), 0);
    EXPECT_EQ(countRows("Half"), -1);
}
