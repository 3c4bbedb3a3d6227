/*
 * Checks two lookups on a device model code, its display name and its bind path, over a table of
 * codes, then checks that a stored device record turns into a Device_Data row and back without
 * changing any value.
 */
#include "app/DeviceModelCode.h"
#include "store/DeviceRecord.h"

#include <gtest/gtest.h>

namespace {

struct ModelCase
{
    const char *code;
    const char *displayName;
    DeviceModelCode::BindPath bindPath;

    // Lets gtest name each case by its model code in test names and failure output.
    friend void PrintTo(const ModelCase &c, std::ostream *os) { *os << c.code; }
};

class ModelCodes : public testing::TestWithParam<ModelCase>
{
};

TEST_P(ModelCodes, GiveTheProductNameAndBindPath)
{
    EXPECT_EQ(DeviceModelCode::displayName(QString::fromUtf8(GetParam().code)),
              QString::fromUtf8(GetParam().displayName));
    EXPECT_EQ(DeviceModelCode::bindPath(QString::fromUtf8(GetParam().code)), GetParam().bindPath);
}

using Path = DeviceModelCode::BindPath;

// Matching is exact and case sensitive: "vt9", "unknow", the empty code and the known VT2 all get
// the same fallback name and ImmediateBind, and only VT9 and VTA take KeyPressBindFamily.
INSTANTIATE_TEST_SUITE_P(Store, ModelCodes,
                         testing::Values(ModelCase{"VR0", "小Q智能运动鞋", Path::ImmediateBind},
                                         ModelCase{"VR2", "迅鹿智能手环", Path::ImmediateBind},
                                         ModelCase{"VR7", "迅鹿智能手环", Path::ImmediateBind},
                                         ModelCase{"VT4", "迅鹿智能手表", Path::ImmediateBind},
                                         ModelCase{"VT9", "迅鹿嗒嗒手环", Path::KeyPressBindFamily},
                                         ModelCase{"VTA", "迅鹿嗒嗒手环", Path::KeyPressBindFamily},
                                         ModelCase{"VT2", "迅鹿智能设备", Path::ImmediateBind},
                                         ModelCase{"unknow", "迅鹿智能设备", Path::ImmediateBind},
                                         ModelCase{"vt9", "迅鹿智能设备", Path::ImmediateBind},
                                         ModelCase{"", "迅鹿智能设备", Path::ImmediateBind}));

TEST(DeviceRecord, RoundTripsThroughAStoredRow)
{
    const QVariantMap record{{"DeviceId", "17"},      {"Mac", "AABBCCDDEEFF"}, {"DeviceGroup", "2"},
                             {"FirmVer", "1.0.3"},    {"CurrentBattery", 85},  {"DeviceModel", "VT9"}};

    // The row's device_type comes from "DeviceModel" and its mac from "Mac".
    const Device_Data row = DeviceRecord::toDeviceData(record);
    EXPECT_EQ(row.device_type, "VT9");
    EXPECT_EQ(row.mac, "AABBCCDDEEFF");
    // The rebuilt map equals the original, so each key and value, the battery's number included,
    // survives the round trip.
    EXPECT_EQ(DeviceRecord::fromDeviceData(row), record);

    // Values the row lacks stay out of the rebuilt record.
    const QVariantMap partial{{"Mac", "AABBCCDDEEFF"}};
    EXPECT_EQ(DeviceRecord::fromDeviceData(DeviceRecord::toDeviceData(partial)), partial);
}

} // namespace
