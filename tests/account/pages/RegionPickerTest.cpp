/*
 * Drives the province and city pickers on top of the My-tab fixture and checks what a city choice
 * leads to: the changeprovincecity request the simulated host receives, the values left in the
 * user defaults, the count of ChangeMyInfo notifications, and whether navigation returns to the
 * detail page. SetUp loads the region table, logs in and starts counting notifications on a member
 * observer, and TearDown detaches that observer before the base teardown. pickShanghai walks both
 * picker levels with real row taps, and awaitChangeRequest polls the host's request log for the
 * change call.
 */
#include "account/pages/CityViewController.h"
#include "account/pages/MyDetailViewController.h"
#include "account/pages/ProvinceViewController.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/RegionTable.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "service/ServiceRequest.h"
#include "tests/account/pages/MyTabFixture.h"
#include "tests/account/pages/TableTaps.h"

#include <QLabel>

namespace {

class RegionPicker : public MyTabFixture
{
protected:
    // The order matters: the base fixture must be up before the region table is stored and the
    // user logged in, and the observer is added last, so only notifications sent after login are
    // counted.
    void SetUp() override
    {
        MyTabFixture::SetUp();
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // without the region table.
        ASSERT_TRUE(RegionTable::storeFromResource());
        logIn();
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::ChangeMyInfo,
                                                        [this](const Notification &) { ++changes; });
    }
    void TearDown() override
    {
        // The observer is removed before the base teardown, so the lambda that captures this
        // cannot fire into a fixture that is being torn down.
        NotificationCenter::defaultCenter().removeObserver(&observer);
        MyTabFixture::TearDown();
    }
    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    // Opens the province picker and picks 上海, then the city row `row`.
    CityViewController *pickShanghai(int row)
    {
        auto *provinces = push(new ProvinceViewController);
        // The row is found by name rather than by a fixed index, so the helper follows whatever
        // order the province list has.
        const int shanghai = int(provinces->names().indexOf(QStringLiteral("上海")));
        tapRow(provinces->wbTableView(), 0, shanghai);
        // A province tap is expected to push the city list on top. qobject_cast yields null when
        // something else is there, and each caller asserts on that null.
        auto *cities = qobject_cast<CityViewController *>(nav->topViewController());
        if (cities)
            tapRow(cities->wbTableView(), 0, row);
        return cities;
    }
    // Returns true once at least one changeprovincecity call to app.do is in the host's log, and
    // false if waitUntil gives up first.
    bool awaitChangeRequest() const
    {
        return TestEnvironment::waitUntil(
            [this] { return !host.requestsTo(QStringLiteral("app.do"), QStringLiteral("changeprovincecity")).isEmpty(); });
    }

    // Used only as the key that ties addObserver to the matching removeObserver.
    QObject observer;
    // Counts ChangeMyInfo notifications since SetUp. A successful pick should leave it at 1, and a
    // refused reply at 0.
    int changes = 0;
};

TEST_F(RegionPicker, FromTheDetailPageACityTapSendsThePairEscapedAndReturns)
{
    auto *detail = push(new MyDetailViewController);
    CityViewController *cities = pickShanghai(0);
    ASSERT_NE(cities, nullptr);
    // Because the detail page lies under the pickers, the city tap pops back to it.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));
    ASSERT_TRUE(awaitChangeRequest());
    const SimRequest request = host.requestsTo(QStringLiteral("app.do"), QStringLiteral("changeprovincecity")).first();
    // The raw query is checked rather than queryValue so the province is seen percent-escaped as
    // it went out, not decoded. The query is printed on failure.
    EXPECT_TRUE(request.rawQuery.contains("province=%E4%B8%8A%E6%B5%B7")) << request.rawQuery.toStdString();
    EXPECT_EQ(request.queryValue(QStringLiteral("qzUserId")), QStringLiteral("10001"));
    EXPECT_EQ(request.queryValue(QStringLiteral("city")), QStringLiteral("黄浦区"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Province), QStringLiteral("上海"));
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::City), QStringLiteral("黄浦区"));
}

// With no detail page underneath, row 2 is picked. The city list stays on top with its own title,
// yet the notification still fires and the city is still stored.
TEST_F(RegionPicker, WithoutTheDetailPageTheCityListStays)
{
    CityViewController *cities = pickShanghai(2);
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("选择城市"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(nav->topViewController(), cities);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::City), QStringLiteral("长宁区"));
}

TEST_F(RegionPicker, ARefusedOrUnreadableReplyStoresNothing)
{
    // changes is not reset between the two replies, so any notification on the first pass would
    // also fail the second.
    for (const SimReply &reply : {SimReply::json(QJsonObject{{"RetCode", 1}}), SimReply::text("<html>ok</html>")}) {
        host.preload(QStringLiteral("app.do"), QStringLiteral("changeprovincecity"), reply);
        host.clearRequests();
        CityViewController::postAddressToServer(QStringLiteral("广东"), QStringLiteral("深圳"));
        ASSERT_TRUE(awaitChangeRequest());
        // The reply's handler has run once the next request is answered.
        await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
        // Lets queued work from the handled reply run before the defaults are read.
        TestEnvironment::processEvents();
        EXPECT_FALSE(defaults().contains(PreferenceKeys::Province));
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(RegionPicker, AfterALogoutInThisRunThePickersRebuildTheTable)
{
    // Wiping the stored defaults must not empty the picker, which still lists 34 provinces with 北京
    // in the first row.
    defaults().removePersistentDomain();
    auto *provinces = push(new ProvinceViewController);
    EXPECT_EQ(provinces->names().size(), 34);
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("选择省份"));
    EXPECT_EQ(rowText(provinces->wbTableView(), 0, 0), QStringLiteral("北京"));
}

TEST_F(RegionPicker, AProvinceWithoutAnEntryGivesAnEmptyCityList)
{
    auto *cities = new CityViewController;
    // 火星 has no entry in the region table. It is set before the page goes on screen, and the list
    // and the table must both come out empty, not fail.
    cities->setProvinceName(QStringLiteral("火星"));
    push(cities);
    EXPECT_TRUE(cities->names().isEmpty());
    EXPECT_EQ(cities->wbTableView()->numberOfRows(0), 0);
}

} // namespace
