#include "tests/store/StoreFixtures.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/DeviceRecord.h"

#include <gtest/gtest.h>

using namespace StoreFixtures;

namespace {

constexpr qint64 kStart = 1700000000000;
constexpr qint64 kDayMs = 24 * 3600 * 1000;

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

TEST(StepPictureStore, DownloadSkipsAStartTimeAlreadyPicturedByAnyDevice)
{
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    UserDefaults::standardUserDefaults().setInteger(4242, PreferenceKeys::UserId);
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kStart, kOtherMac, "http://p/other.png"));

    const QList<Step_Picture> downloaded{
        Step_Picture::fromDownloadedStepPicture({{"picUrl", "http://p/dup.png"}, {"startTime", kStart}}),
        Step_Picture::fromDownloadedStepPicture({{"picUrl", "http://p/new.png"}, {"startTime", double(kStart + 1)}}),
        Step_Picture::fromDownloadedStepPicture({{"picUrl", "http://p/again.png"}, {"startTime", kStart + 1}}),
    };
    ASSERT_TRUE(store().insertPicUrlAfterDownLoad(downloaded));

    EXPECT_EQ(countRows("Step_Picture"), 2);
    EXPECT_EQ(store().getPicUrlDataWithDeviceMac(kMac, kStart), QList<Step_Picture>{});
    const Step_Picture stored{kMac, 4242, "http://p/new.png", kStart + 1};
    EXPECT_EQ(store().getPicUrlDataWithDeviceMac(kMac.toLower(), kStart + 1), QList<Step_Picture>{stored});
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

UserDayRank dayRank(qint64 rankTime, qint64 rank)
{
    return {4242, rank, 9000, 120, rankTime, 1700000000};
}

TEST(RankStore, KeepsTheFirstRankOfADayAndSelectsStrictlyInsideTheRange)
{
    const qint64 day0 = kStart;
    ASSERT_FALSE(store().checkUserRankExist(day0));
    ASSERT_TRUE(store().insertUserRankListData({dayRank(day0, 3), dayRank(day0 + kDayMs, 5)}));
    ASSERT_TRUE(store().insertUserRankListData({dayRank(day0, 1), dayRank(day0 + 2 * kDayMs, 7)}));

    EXPECT_TRUE(store().checkUserRankExist(day0));
    const QList<Day_Rank> week = store().selectUserDayRankList(day0 - 1, day0 + 2 * kDayMs);
    ASSERT_EQ(week.size(), 2);
    EXPECT_EQ(week[0], (Day_Rank{4242, 3, 9000, day0, 1700000000, 120}));
    EXPECT_EQ(week[1].rank, 5);
}

TEST(RankStore, ProvinceRankingKeepsOneRowPerProvinceAndDayAndLeavesOutInactiveProvinces)
{
    const QList<ProvinceDayRank> ranking{
        {1, 80, kStart, 1, 10, 1700000000, QStringLiteral("北京")},
        {2, 0, kStart, 30, 0, 1700000000, QStringLiteral("西藏")},
        {3, 60, kStart, 2, 4, 1700000000, QStringLiteral("上海")},
        {4, 90, kStart + kDayMs, 1, 4, 1700000000, QStringLiteral("广东")},
    };
    ASSERT_TRUE(store().insertProvinceRankListData(ranking));
    ASSERT_TRUE(store().insertProvinceRankListData(ranking));

    QStringList names;
    for (const Province_Rank &row : store().selectProvinceDayRankList(kStart - 1, kStart + 1))
        names.append(row.province_name);
    // Names descend by code point: 北 (U+5317) before 上 (U+4E0A).
    EXPECT_EQ(names, (QStringList{"北京", "上海"}));
    EXPECT_EQ(countRows("Province_Rank"), 4);
}

TEST(StoreLogout, DeleteAllDataKeepsOnlyTheMomentsCache)
{
    ASSERT_TRUE(store().insertCoreData({step(kStart, kStart + 1)}));
    ASSERT_TRUE(store().insertDeviceInfo(deviceRecord(kMac, "VT9", "1.0")));
    ASSERT_TRUE(store().insertUserRankListData({dayRank(kStart, 1)}));
    ASSERT_TRUE(store().insertProvinceRankListData({{1, 80, kStart, 1, 10, 0, "北京"}}));
    ASSERT_TRUE(store().updateWatchDtaWithStartTime(kStart, kMac, "http://p/1.png"));
    ASSERT_TRUE(store().writeTables([](QSqlDatabase &db) {
        QSqlQuery query(db);
        return query.exec("INSERT INTO Moment (moments_id, create_time) VALUES (1, 5)")
            && query.exec("INSERT INTO Moment_Pic (moments_id, pic_url, pic_index) VALUES (1, 'http://p/m.png', 1)");
    }));

    ASSERT_TRUE(store().deleteAllData());

    for (const char *table : {"Watch_Data", "Device_Data", "Day_Rank", "Province_Rank", "Step_Picture"})
        EXPECT_EQ(countRows(table), 0) << table;
    EXPECT_EQ(countRows("Moment"), 1);
    EXPECT_EQ(countRows("Moment_Pic"), 1);
}

} // namespace
