/*
 * Drives the day chart page against the simulated service host at 15:30 on 10 March 2024, Shanghai
 * time: one getuserdata request for 31 days, one bar chart of daily steps with the newest day
 * first, and a button that switches the panel below it between sport and sleep titles over the
 * same bars. Further tests cover a tapped bar naming its day, empty and refused replies, a switch
 * made before the reply arrives, and the chart frame for three screen sizes.
 */
#include "activity/ActivityRequests.h"
#include "ui/DateByItemView.h"
#include "activity/pages/DayChartViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "tests/support/LocalTimeZone.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QTimeZone>

namespace {

constexpr qint64 kUserId = 7;
const QString kMac = QStringLiteral("F4A1B2C3D4E5");
const QTimeZone kShanghai("Asia/Shanghai");

// Milliseconds since epoch of the given hour on a day in 2024, Shanghai time, matching the page's
// local days under the zone set below.
qint64 at(int month, int day, int hour)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, 0), kShanghai).toMSecsSinceEpoch();
}

class DayChartPage : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        UserDefaults::standardUserDefaults().setObject(kUserId, PreferenceKeys::UserId);
    }

    // 1 March: 5000 steps; 2 March: 6000 walking and 2000 running, and a
    // sleep stretch that is no steps.
    void seedTwoDays()
    {
        // Records are accepted only for a device bound to the user. Each submit gives start, end,
        // steps and type; the type 2 stretch adds no steps to 2 March.
        host.state().devices.bind(kUserId, kMac);
        host.state().steps.submit(kMac, {at(3, 1, 10), at(3, 1, 11), 5000, 1, 0, 0});
        host.state().steps.submit(kMac, {at(3, 2, 9), at(3, 2, 10), 6000, 1, 0, 0});
        host.state().steps.submit(kMac, {at(3, 2, 18), at(3, 2, 19), 2000, 10, 0, 0});
        host.state().steps.submit(kMac, {at(3, 2, 1), at(3, 2, 5), 300, 2, 0, 0});
    }

    void show()
    {
        window->setRootViewController(new NavigationController(page));
        EXPECT_TRUE(showUntilAppeared(window));
    }

    bool waitForReply()
    {
        // A refused reply never leaves Waiting, so that test polls the host's request log instead.
        return TestEnvironment::waitUntil([this] { return page->variant() != DayChartViewController::Variant::Waiting; });
    }

    QStringList containerTexts() const
    {
        QStringList texts;
        // Collects every label under the panel container, titles and values alike, in child order.
        for (QLabel *label : page->containerView()->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }

    QList<DateByItemView *> charts() const { return page->containerView()->findChildren<DateByItemView *>(); }

    LocalTimeZone zone; // the page reads local days; these tests run at UTC+8
    ManualTime time{QDateTime(QDate(2024, 3, 10), QTime(15, 30), kShanghai)};
    AppWindow *window = new AppWindow;
    DayChartViewController *page = new DayChartViewController;
};

// Expected panel text: each title followed by the value text "0000".
QStringList withValues(const QList<QStringList> &titles)
{
    QStringList texts;
    for (const QStringList &row : titles) {
        for (const QString &title : row)
            texts << title << QStringLiteral("0000");
    }
    return texts;
}

TEST_F(DayChartPage, AsksForThirtyOneDaysFromMidnightAndDrawsTheNewestDayFirst)
{
    seedTwoDays();
    show();
    ASSERT_TRUE(waitForReply());

    const QList<SimRequest> requests = host.requestsTo(ActivityRequests::RelativePath, QStringLiteral("getuserdata"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().param(QStringLiteral("qzuserid")), QString::number(kUserId));
    // Local midnight of today less 31 days, not 15:30 less that.
    EXPECT_EQ(requests.first().param(QStringLiteral("begintag")),
              QString::number(at(3, 10, 0) - 2678400000LL));
    EXPECT_EQ(requests.first().param(QStringLiteral("endtag")), QString::number(at(3, 10, 15) + 30 * 60000LL));

    ASSERT_EQ(charts().size(), 1);
    const DateBarChart &chart = charts().first()->chart();
    EXPECT_EQ(chart.labels(), QStringList({"3/2", "3/1"}));
    // 2 March sums walking and running to 8000. The longest bar is 180 long, and 5000 steps get
    // 5000 / 8000 × 180 = 112.5, truncated to 112.
    EXPECT_EQ(chart.values(), QList<qint64>({8000, 5000}));
    EXPECT_EQ(chart.barLength(0), 180);
    EXPECT_EQ(chart.barLength(1), 112);
    EXPECT_EQ(containerTexts(), withValues(DayChartViewController::sportTitles()));
    EXPECT_EQ(page->toggleButton()->backgroundImage(), DayChartViewController::kSleepIcon);
    // No bar is selected yet, so the title stays empty.
    EXPECT_TRUE(page->title().isEmpty());
}

TEST_F(DayChartPage, ATappedBarNamesItsDayInTheTitle)
{
    seedTwoDays();
    show();
    ASSERT_TRUE(waitForReply());
    DateByItemView *chart = page->chartView();
    ASSERT_NE(chart, nullptr);
    // Maps the centre of the first row, the 3/2 bar, from chart coordinates to widget coordinates
    // for the click.
    const QPointF bar = chart->widgetPoint(QRectF(DateBarChart::rowRect(0)).center());
    QTest::mouseClick(chart, Qt::LeftButton, {}, bar.toPoint());
    // The title is the bar's date label followed by a fixed suffix.
    EXPECT_EQ(page->navigationItem()->title(), QStringLiteral("3/2活动记录"));
}

TEST_F(DayChartPage, TheButtonSwitchesPanelsOverTheSameBars)
{
    seedTwoDays();
    show();
    ASSERT_TRUE(waitForReply());

    page->toggleButton()->click();
    EXPECT_EQ(page->variant(), DayChartViewController::Variant::Sleep);
    EXPECT_EQ(containerTexts(), withValues(DayChartViewController::sleepTitles()));
    // In the sleep panel the button shows the step icon, and the reverse in the sport panel.
    EXPECT_EQ(page->toggleButton()->backgroundImage(), DayChartViewController::kStepIcon);
    ASSERT_EQ(charts().size(), 1);
    EXPECT_EQ(charts().first()->chart().labels(), QStringList({"3/2", "3/1"}));

    page->toggleButton()->click();
    EXPECT_EQ(containerTexts(), withValues(DayChartViewController::sportTitles()));
    EXPECT_EQ(page->toggleButton()->backgroundImage(), DayChartViewController::kSleepIcon);
    EXPECT_EQ(charts().size(), 1);
    // Both panels come from the held samples.
    EXPECT_EQ(host.requestsTo(ActivityRequests::RelativePath, QStringLiteral("getuserdata")).size(), 1);
}

TEST_F(DayChartPage, AnEmptyReplyShowsTheSportPanelOverAnEmptyChart)
{
    // RetCode 0 with an empty data array still counts as a reply: the page leaves Waiting with an
    // empty chart.
    host.preloadJson(ActivityRequests::RelativePath, QStringLiteral("getuserdata"),
                     {{"RetCode", 0}, {"data", QJsonArray()}});
    show();
    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(charts().size(), 1);
    EXPECT_EQ(charts().first()->chart().count(), 0);
    EXPECT_EQ(containerTexts(), withValues(DayChartViewController::sportTitles()));
}

TEST_F(DayChartPage, ARefusedReplyLeavesThePageWaiting)
{
    // A nonzero RetCode leaves the page without panel or chart.
    host.preloadJson(ActivityRequests::RelativePath, QStringLiteral("getuserdata"), {{"RetCode", 3}});
    show();
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [this] { return !host.requestsTo(ActivityRequests::RelativePath, QStringLiteral("getuserdata")).isEmpty(); }));
    // The reply's completion runs after the request reached the host.
    TestEnvironment::processEvents();
    EXPECT_EQ(page->variant(), DayChartViewController::Variant::Waiting);
    EXPECT_TRUE(page->containerView()->children().isEmpty());
}

TEST_F(DayChartPage, ATapBeforeTheReplyLeavesOneChart)
{
    seedTwoDays();
    window->setRootViewController(new NavigationController(page));
    // Loads the view without showing it, so the toggle is clicked before any reply has come.
    page->loadViewIfNeeded();
    page->toggleButton()->click();
    EXPECT_EQ(page->variant(), DayChartViewController::Variant::Sleep);
    window->makeKeyAndVisible();
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return !page->dataArr().isEmpty(); }));
    ASSERT_EQ(charts().size(), 1);
    EXPECT_EQ(charts().first()->chart().count(), 2);
    // The arriving reply resets the page to the sport panel and draws a single chart of two bars,
    // whatever was toggled before.
    EXPECT_EQ(page->variant(), DayChartViewController::Variant::Sport);
    EXPECT_EQ(containerTexts(), withValues(DayChartViewController::sportTitles()));
    EXPECT_EQ(page->toggleButton()->backgroundImage(), DayChartViewController::kSleepIcon);
}

TEST(DayChartPageFrames, TheNarrowScreenHasItsOwnFrame)
{
    // Only the 320-wide screen moves the chart to x 90; the 414-wide screen also gets a larger
    // size.
    EXPECT_EQ(DayChartViewController::chartFrame({320, 568}), QRect(90, -20, 187, 467));
    EXPECT_EQ(DayChartViewController::chartFrame({375, 667}), QRect(100, -20, 187, 467));
    EXPECT_EQ(DayChartViewController::chartFrame({414, 736}), QRect(100, -20, 207, 536));
}

} // namespace
