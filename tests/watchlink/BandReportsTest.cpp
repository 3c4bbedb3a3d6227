// A band's version and sync-done reports describe the band on the link:
// they go to that band's stored row, and to the current device's record
// only when that band is the current device.
#include "tests/watchlink/DirectLink.h"

#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandFrames.h"
#include "sim/band/SimFirmwareReceiver.h"
#include "store/DeviceRecord.h"
#include "store/WatchDataManager.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/FirmwareTransferExchange.h"
#include "watchlink/StoreStepRecordSink.h"

#include <gtest/gtest.h>

namespace {

const QString kCurrent = QStringLiteral("F4A1B2C3D4E5");
const QString kOther = QStringLiteral("F4A1B2C3D4E6");

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

const QVariantMap kCurrentRecord{{DeviceRecord::MacKey, kCurrent}, {DeviceRecord::DeviceModelKey, "VT9"},
                                 {DeviceRecord::FirmVerKey, "13"}, {DeviceRecord::CurrentBatteryKey, 87},
                                 {DeviceRecord::DeviceIdKey, "7"}, {DeviceRecord::DeviceGroupKey, "1"}};
const QVariantMap kOtherRecord{{DeviceRecord::MacKey, kOther}, {DeviceRecord::DeviceModelKey, "unknow"},
                               {DeviceRecord::FirmVerKey, "10"}, {DeviceRecord::CurrentBatteryKey, 100},
                               {DeviceRecord::DeviceIdKey, "8"}, {DeviceRecord::DeviceGroupKey, "1"}};

// A link whose band reports go to the local store, as in the app.
struct ReportingLink : DirectLink
{
    ReportingLink() { communicator.setCollaborators({std::make_shared<StoreStepRecordSink>(), {}, {}, {}}); }

    // The central records the linked band as last_watch when the link comes up.
    void linkTo(const QString &mac) { defaults().setObject(mac, PreferenceKeys::LastWatch); }
    void reports(qint16 version, const QByteArray &model, quint8 battery)
    {
        feed(BandFrames::versionReport(5, version, model));
        feed(BandFrames::syncDone(6, battery, false, 0, 0));
    }
};

Device_Data storedRow(const QString &mac)
{
    for (const Device_Data &row : WatchDataManager::sharedInstanse().qureDeviceData())
        if (row.mac == mac)
            return row;
    return {};
}

QVariantMap currentRecord() { return defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap(); }

} // namespace

TEST(BandReports, ABindingsLinkLeavesTheCurrentBandsRecordAndRowAlone)
{
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertDeviceInfo(kCurrentRecord));
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertDeviceInfo(kOtherRecord));
    defaults().setObject(kCurrentRecord, PreferenceKeys::CurrentDeviceInfo);
    ReportingLink link;

    // A second band, a VR2 on firmware 12, is linked to be bound.
    link.linkTo(kOther);
    link.reports(12, "VR2", 60);
    EXPECT_EQ(currentRecord(), kCurrentRecord);
    EXPECT_FALSE(defaults().contains(PreferenceKeys::DeviceVer));
    EXPECT_EQ(storedRow(kCurrent), DeviceRecord::toDeviceData(kCurrentRecord));
    const Device_Data other = storedRow(kOther);
    EXPECT_EQ(other.device_type, "VR2");
    EXPECT_EQ(other.firm_ver, "12");
    EXPECT_EQ(other.battery.toInt(), 60);

    // The current band's own link updates its record and its row.
    link.linkTo(kCurrent.toLower());
    link.reports(14, "VT9", 55);
    QVariantMap expected = kCurrentRecord;
    expected.insert(DeviceRecord::FirmVerKey, "14");
    expected.insert(DeviceRecord::CurrentBatteryKey, 55);
    EXPECT_EQ(currentRecord(), expected);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::DeviceVer), "14");
    const Device_Data current = storedRow(kCurrent);
    EXPECT_EQ(current.firm_ver, "14");
    EXPECT_EQ(current.battery.toInt(), 55);
    EXPECT_EQ(storedRow(kOther).firm_ver, "12");
}

// The band took the new image whole: the version the user is told of ("更新成功")
// is the current band's version at once, in its record, its row and the
// preferences, and the pages that show it hear of it; an install cut off
// leaves the band on its old version.
TEST(BandReports, AnInstallTheBandTookWholeIsItsVersionAtOnce)
{
    const QByteArray image(1000, 'x');
    const struct
    {
        const char *name;
        bool whole;
        const char *version;
    } cases[] = {{"the last piece went out", true, "13"}, {"the link went before it", false, "12"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap onTwelve = kCurrentRecord;
        onTwelve.insert(DeviceRecord::FirmVerKey, "12");
        ASSERT_TRUE(WatchDataManager::sharedInstanse().insertDeviceInfo(onTwelve));
        defaults().setObject(onTwelve, PreferenceKeys::CurrentDeviceInfo);
        ASSERT_TRUE(FirmwareImageFile::write(QStringLiteral("VT9_13.bin"), image));
        defaults().setObject(QStringLiteral("13"), PreferenceKeys::Serverwatchversion);
        defaults().setObject(QStringLiteral("VT9"), PreferenceKeys::Serverwatchmodel);
        ManualTime time;
        ReportingLink link;
        link.linkTo(kCurrent);
        link.feed(BandFrames::versionReport(5, 12, "VT9"));
        ASSERT_EQ(link.communicator.firmwareTransfer().phase(), RomUpdateOffered);
        int told = 0;
        NotificationCenter::defaultCenter().addObserver(&link.observer, NotificationNames::CurrentDeviceRecordChanged,
                                                        [&told](const Notification &) { ++told; });

        link.feed(SimFirmwareReceiver::request(40, 0, 600));
        if (c.whole)
            link.feed(SimFirmwareReceiver::request(41, 600, 600));
        else
            link.communicator.linkClosed();
        EXPECT_EQ(told, c.whole ? 1 : 0);
        EXPECT_EQ(currentRecord().value(DeviceRecord::FirmVerKey).toString(), c.version);
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::DeviceVer), c.version);
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Watchversion), c.version);
        EXPECT_EQ(storedRow(kCurrent).firm_ver, c.version);
        EXPECT_EQ(storedRow(kCurrent).device_type, "VT9");
        NotificationCenter::defaultCenter().removeObserver(&link.observer);
    }
}
