/*
 * Tests two parts of the user home page records. The first is the display name chosen for a device
 * model code. The second is PersonInfoData::initWithDic, which reads a reply object into optional
 * fields and picks the current device from the device list by MAC.
 */
#include "circle/DeviceModelDisplayName.h"
#include "circle/PersonInfoData.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

TEST(UserHomePageRecords, DeviceNamesByModelCode)
{
    // Codes match case by case: lower-case "vt9" and the empty code both fall back to the generic
    // name, while VT9 and VTA share one name.
    const std::pair<const char *, const char *> cases[] = {
        {"VR2", "迅鹿智能手环"}, {"VR7", "迅鹿智能手环"}, {"VT4", "迅鹿智能手表"}, {"VR0", "小Q智能运动鞋"},
        {"VT9", "迅鹿嗒嗒手环"}, {"VTA", "迅鹿嗒嗒手环"}, {"vt9", "迅鹿智能设备"}, {"", "迅鹿智能设备"},
    };
    for (const auto &[code, name] : cases)
        EXPECT_EQ(DeviceModelDisplayName::text(QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
}

TEST(UserHomePageRecords, TheCurrentDeviceIsTheLastEntryWhoseMacMatchesExactly)
{
    // The first and last entries share an upper-case MAC and the middle one differs only in case.
    // An exact match must skip the middle one, and the later match must win, which gives VT9.
    const QJsonArray devices{QJsonObject{{"Mac", "AABBCCDDEEFF"}, {"DeviceModel", "VR2"}},
                             QJsonObject{{"Mac", "aabbccddeeff"}, {"DeviceModel", "VT4"}},
                             QJsonObject{{"Mac", "AABBCCDDEEFF"}, {"DeviceModel", "VT9"}}};
    EXPECT_EQ(PersonInfoData::initWithDic({{"data", devices}, {"currentMac", "AABBCCDDEEFF"}}).currentDeviceModel, "VT9");
    // With no matching MAC, or with no data array at all, currentDeviceModel stays invalid instead
    // of holding an empty value.
    EXPECT_FALSE(PersonInfoData::initWithDic({{"data", devices}, {"currentMac", "112233445566"}}).currentDeviceModel.isValid());
    EXPECT_FALSE(PersonInfoData::initWithDic({{"currentMac", "AABBCCDDEEFF"}}).currentDeviceModel.isValid());
}

TEST(UserHomePageRecords, FieldsKeepTheReplysValuesAndMissingKeysStayEmpty)
{
    // The reply mixes numbers, strings, an album array, a key the record does not know and a JSON
    // null. text() and number() read a field in either form, and absent or null fields give the
    // empty string and 0.
    const QJsonObject reply{{"UserId", 10002}, {"Nickname", "阿杰"}, {"Sex", 1}, {"followmecount", 3},
                            {"album", QJsonArray{QJsonObject{{"PicUrl", "http://x/1.jpg"}, {"AlbumId", 7}}}},
                            {"unknown", "ignored"}, {"signText", QJsonValue::Null}};
    const PersonInfoData info = PersonInfoData::initWithDic(reply);
    EXPECT_EQ(PersonInfoData::number(info.userId), 10002);
    EXPECT_EQ(PersonInfoData::text(info.userId), "10002");
    EXPECT_EQ(PersonInfoData::text(info.nickname), "阿杰");
    EXPECT_EQ(PersonInfoData::number(info.followmecount), 3);
    ASSERT_TRUE(info.albumArr);
    EXPECT_EQ(info.albumArr->first().toMap().value("AlbumId").toInt(), 7);
    EXPECT_EQ(PersonInfoData::text(info.signText), "");
    EXPECT_EQ(PersonInfoData::text(info.Hobby), "");
    EXPECT_EQ(PersonInfoData::number(info.ifollowcount), 0);
    // albumArr is set only when the reply carries an album array, so an empty reply leaves it
    // unset.
    EXPECT_FALSE(PersonInfoData::initWithDic({}).albumArr);
}

} // namespace
