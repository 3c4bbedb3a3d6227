/*
 * Checks the region table. It parses an XML document into an ordered province list and a map from
 * each province to its names, and it stores them in UserDefaults under ProvinceArr and Area. For a
 * municipality such as 北京 the names are its city's districts. Elsewhere the names are the cities;
 * a city named after a municipality and a district standing directly under a province are skipped.
 * An empty province keeps an empty list. A repeated province appears twice in the list, while the
 * map keeps the later one's names. A malformed document gives no table and leaves the stored keys
 * alone. ensureStored rebuilds only when a key is absent.
 */
#include "app/PreferenceKeys.h"
#include "app/RegionTable.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

RegionTable parsed(const char *xml)
{
    // EXPECT rather than ASSERT: a failed parse is reported and the test continues with an empty
    // table.
    const std::optional<RegionTable> table = RegionTable::parse(QByteArray(xml));
    EXPECT_TRUE(table.has_value());
    return table.value_or(RegionTable{});
}

} // namespace

TEST(RegionTable, CitiesOfAProvinceAndDistrictsOfAMunicipality)
{
    const RegionTable table = parsed(R"(<r>
        <province name="北京"><city name="北京"><district name="东城区"/><district name="西城区"/></city></province>
        <province name="浙江">
          <city name="杭州"><district name="西湖区"/></city>
          <city name="上海"/>
          <district name="天津"/>
          <city name="宁波"><district name="海曙区"/></city>
        </province>
        <province name="空"></province>
    </r>)");
    EXPECT_EQ(table.provinces, (QStringList{"北京", "浙江", "空"}));
    EXPECT_EQ(table.namesByProvince.value("北京"), (QStringList{"东城区", "西城区"}));
    // A city named after a municipality and a district outside one are skipped.
    EXPECT_EQ(table.namesByProvince.value("浙江"), (QStringList{"杭州", "宁波"}));
    ASSERT_TRUE(table.namesByProvince.contains("空"));
    // The map has an entry for an empty province, with an empty list.
    EXPECT_TRUE(table.namesByProvince.value("空").isEmpty());
}

TEST(RegionTable, ARepeatedProvinceStandsTwiceAndKeepsTheLaterList)
{
    // The unknown <x/> element is ignored.
    const RegionTable table = parsed(R"(<r><x/>
        <province name="河北"><city name="石家庄"/></province>
        <province name="河北"><city name="保定"/></province></r>)");
    EXPECT_EQ(table.provinces, (QStringList{"河北", "河北"}));
    EXPECT_EQ(table.namesByProvince.value("河北"), QStringList{"保定"});
    EXPECT_EQ(table.namesByProvince.size(), 1);
}

TEST(RegionTable, AMalformedDocumentKeepsTheStoredKeys)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantList{"旧"}, PreferenceKeys::ProvinceArr);
    // The city and the province are never closed, so parsing fails.
    EXPECT_FALSE(RegionTable::parse(QByteArray("<r><province name=\"A\"><city name=\"B\"></r>")).has_value());
    EXPECT_EQ(defaults.objectForKey(PreferenceKeys::ProvinceArr).toList(), QVariantList{"旧"});
}

TEST(RegionTable, TheShippedTableListsEveryProvinceWithNames)
{
    ASSERT_TRUE(RegionTable::storeFromResource());
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QVariantList provinces = defaults.objectForKey(PreferenceKeys::ProvinceArr).toList();
    const QVariantMap area = defaults.objectForKey(PreferenceKeys::Area).toMap();
    // The shipped resource lists 34 provinces.
    EXPECT_EQ(provinces.size(), 34);
    for (const QVariant &province : provinces)
        EXPECT_FALSE(area.value(province.toString()).toList().isEmpty()) << province.toString().toStdString();
    EXPECT_TRUE(area.value("上海").toList().contains("浦东新区"));
    EXPECT_TRUE(area.value("广东").toList().contains("深圳"));
}

TEST(RegionTable, EnsureStoredRebuildsOnlyWhenAKeyIsMissing)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantList{"旧"}, PreferenceKeys::ProvinceArr);
    // An empty map still counts as stored, so the call below must keep the old list.
    defaults.setObject(QVariantMap{}, PreferenceKeys::Area);
    RegionTable::ensureStored();
    EXPECT_EQ(defaults.objectForKey(PreferenceKeys::ProvinceArr).toList(), QVariantList{"旧"});
    // Removing the domain clears both keys, so the next call rebuilds from the shipped table.
    defaults.removePersistentDomain();
    RegionTable::ensureStored();
    EXPECT_EQ(defaults.objectForKey(PreferenceKeys::ProvinceArr).toList().size(), 34);
}
