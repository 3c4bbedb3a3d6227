/*
 * Tests QQHealthReport: the day fields it makes from a step summary, the hosts it may report to,
 * and the report the Home page sends after a refresh. QQHealthReportPage points the report at the
 * test host through two environment variables, gets a token from that host's QQ peer, and stores
 * the authorisation preferences before bind(). Each page test then adds steps with walkToday,
 * shows the page, refreshes it, and reads what the host recorded. The held-back cases each break
 * one precondition after SetUp and expect no request to the report path; the last test drives the
 * login completion callbacks.
 */
#include "tests/activity/pages/HomePageFixture.h"

#include "account/TencentSingleTon.h"
#include "activity/ActivityRequests.h"
#include "activity/QQHealthReport.h"
#include "app/NotificationNames.h"
#include "platform/core/Configuration.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "tests/support/OutsideServiceFakes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

// ADefaultInstall expects the shipped configuration's qq.appId to equal this value, so the page
// tests and a default install use the same identifier.
const QString kAppId = QStringLiteral("1142860391");
const QString kOpenId = QStringLiteral("0A1B2C3D4E5F");

// Builds a StepSegment that starts at startMs and ends lengthMs later, so a test states only the
// lengths that matter.
StepSegment segment(qint64 startMs, qint64 lengthMs)
{
    StepSegment s;
    s.startTime = startMs;
    s.endTime = startMs + lengthMs;
    return s;
}

// The Home page of a user who authorised QQ and switched the report on,
// against the simulated host, whose QQ peer issued the token.
class QQHealthReportPage : public HomePageFixture
{
public:
    // The environment variables are set before the token request and bind(). The held-back cases
    // change them after SetUp and still expect nothing sent, so the report reads them when it is
    // made, not only at start.
    void SetUp() override
    {
        HomePageFixture::SetUp();
        qputenv("PACELET_QQ_APIHOST", host.urlFor("qq/").toUtf8());
        qputenv("PACELET_QQ_APPID", kAppId.toUtf8());
        // The token comes from the host's QQ peer, so the later checks on fakes.qq and the
        // recorded report can compare against a value that peer knows.
        const QJsonObject issued =
            await(HttpRequest::get(QUrl(host.urlFor("sim/qq/token")), {{"openid", kOpenId}, {"appid", kAppId}})).json;
        token = issued.value("access_token").toString();
        ASSERT_FALSE(token.isEmpty());
        // SyncTime 86400999 ms is what the refresh test later sees reported as time "86400": whole
        // seconds, with the 999 ms dropped.
        defaults().setInteger(1, PreferenceKeys::SyncQQOpend);
        defaults().setObject(token, PreferenceKeys::QQAcessToken);
        defaults().setObject(kOpenId, PreferenceKeys::QQOpenid);
        // An expiry one hour ahead keeps the report from being refused as expired during a test.
        defaults().setObject(time.now().addSecs(3600), PreferenceKeys::QQExperiendDate);
        defaults().setInteger(86400999, PreferenceKeys::SyncTime);
        defaults().setInteger(170, PreferenceKeys::Height);
        bind();
    }

    // Unsetting the variables lets later tests, such as the default-install one, see the shipped
    // configuration instead of the test host.
    void TearDown() override
    {
        qunsetenv("PACELET_QQ_APIHOST");
        qunsetenv("PACELET_QQ_APPID");
        HomePageFixture::TearDown();
    }

    // The 20 passed to walk fits the expected duration of 1200 in the refresh test (20 × 60
    // seconds).
    void walkToday(qint64 steps)
    {
        // ASSERT inside a void helper only ends this helper, not the calling test, so callers
        // continue even when the insert fails.
        ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData({walk(0, QTime(9, 0), 20, steps)}));
    }

    // Gives one "title/message/first button" string for each AlertView under the window, so a test
    // compares every alert shown in a single check.
    QStringList alerts() const
    {
        QStringList shown;
        for (AlertView *alert : window->findChildren<AlertView *>())
            shown << alert->title() + '/' + alert->message() + '/' + alert->buttonTitleAtIndex(0);
        return shown;
    }

    QString token;
    OutsideServiceFakes fakes;
};

} // namespace

// dayFields gives its values in the order named on the expected field. KilometresToMetres: 5.38 km
// becomes 5380, and 6000 walking plus 1000 running steps become 7000. SegmentsTruncatedEach: 90900
// ms becomes 90 s and 60500 ms becomes 60 s, giving 150. Summing the milliseconds first would give
// 151400 ms, or 151.
TEST(QQHealthReport, DayFieldsAreWholeMetresSecondsAndSteps)
{
    struct Case
    {
        const char *name;
        DayStepSummary day;
        qint64 syncTimeMs;
        const char *expected; // time distance steps duration calories
    };
    DayStepSummary km538;
    km538.distance = 5.38;
    km538.walk_steps = 6000;
    km538.run_steps = 1000;
    km538.calory = 321;
    DayStepSummary km04;
    km04.distance = 0.4;
    DayStepSummary twoSegments;
    twoSegments.stepDetailArr = {segment(0, 90900), segment(200000, 60500)};
    const Case cases[] = {
        {"KilometresToMetres", km538, 0, "0 5380 7000 0 321"},
        {"UnderAKilometre", km04, 0, "0 400 0 0 0"},
        {"SegmentsTruncatedEach", twoSegments, 0, "0 0 0 150 0"},
        {"SyncTimeInWholeSeconds", DayStepSummary(), 86400999, "86400 0 0 0 0"},
    };
    for (const Case &c : cases) {
        QStringList values;
        const HttpQuery fields = QQHealthReport::dayFields(c.day, c.syncTimeMs); // items() refers into it
        for (const HttpQuery::Item &item : fields.items())
            values << item.second;
        EXPECT_EQ(values.join(' '), c.expected) << c.name;
    }
}

// The variables are unset and Configuration reloaded so that the values come from what the app
// ships, not from an earlier test.
TEST(QQHealthReport, ADefaultInstallReportsWithTheAppsIdentifierToTheOpenPlatformsHost)
{
    // What the app ships, with nothing set in the environment.
    qunsetenv("PACELET_QQ_APPID");
    qunsetenv("PACELET_QQ_APIHOST");
    Configuration::reload();
    EXPECT_EQ(Configuration::value(QStringLiteral("qq.appId")), kAppId);
    const QUrl host = QQHealthReport::apiHost();
    EXPECT_EQ(host.scheme(), "https");
    EXPECT_TRUE(QQHealthReport::hostAllowed(host));
    // The expected URL is the https host joined with kPath; a plain http host would fail
    // hostAllowed.
    EXPECT_EQ(ActivityRequests::qqReportSteps(host, QQHealthReport::kPath, {}).url,
              QUrl("https://openmobile.qq.com/v3/health/report_steps"));
}

TEST(QQHealthReport, ReportsOnlyToHttpsOrTheLoopback)
{
    EXPECT_TRUE(QQHealthReport::hostAllowed(QUrl("https://openmobile.qq.com/")));
    EXPECT_TRUE(QQHealthReport::hostAllowed(QUrl("http://127.0.0.1:18080/qq/")));
    EXPECT_TRUE(QQHealthReport::hostAllowed(QUrl("http://[::1]:18080/qq/")));
    EXPECT_FALSE(QQHealthReport::hostAllowed(QUrl("http://openmobile.qq.com/")));
    EXPECT_FALSE(QQHealthReport::hostAllowed(QUrl("http://127.0.0.1.example.com/")));
    EXPECT_FALSE(QQHealthReport::hostAllowed(QUrl()));
}

TEST_F(QQHealthReportPage, ARefreshReportsTodayToTheQQPeer)
{
    walkToday(1540);
    show();
    // The spy is attached before the refresh so the single replied signal cannot be missed; its
    // argument is an optional code, and 0 is the one expected here.
    QSignalSpy replied(page->qqHealthReport(), &QQHealthReport::replied);
    page->refreshHomePge();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return replied.size() == 1; }));
    EXPECT_EQ(replied.first().first().value<std::optional<int>>(), std::optional<int>(0));
    // Besides the figures, the host must have received the token, app id, openid and pf exactly as
    // SetUp stored them.
    ASSERT_EQ(host.state().qq.reports.size(), 1);
    const QJsonObject sent = host.state().qq.reports.first();
    EXPECT_EQ(sent.value("access_token").toString(), token);
    EXPECT_EQ(sent.value("oauth_consumer_key").toString(), kAppId);
    EXPECT_EQ(sent.value("openid").toString(), kOpenId);
    EXPECT_EQ(sent.value("pf").toString(), "qzone");
    EXPECT_EQ(sent.value("time").toString(), "86400");
    EXPECT_EQ(sent.value("steps").toString(), "1540");
    // 1540 walking steps at 170 cm make 1.001 km.
    EXPECT_EQ(sent.value("distance").toString(), "1001");
    EXPECT_EQ(sent.value("duration").toString(), "1200");
    // fakes.qq must hold the same token and openid, so the client and the report agree on the
    // authorisation.
    EXPECT_EQ(fakes.qq->token, token);
    EXPECT_EQ(fakes.qq->openid, kOpenId);
    EXPECT_TRUE(alerts().isEmpty());
    // The development list masks the token.
    const QJsonArray listed =
        await(HttpRequest::get(QUrl(host.urlFor("sim/qq/reports")))).json.value("reports").toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject().value("access_token").toString(), "***");
}

TEST_F(QQHealthReportPage, ATokenPresetFromTheSimulatorsEntriesReachesTheQQPeer)
{
    // The development road: the app's preference file takes the entries the
    // QQ peer hands out with a fresh token, and the app reads them at start.
    const QJsonObject issued =
        await(HttpRequest::get(QUrl(host.urlFor("sim/qq/token")), {{"openid", kOpenId}, {"appid", kAppId}})).json;
    // The four preference keys are removed and written to the file first, so the only source for
    // them is the preset merged below.
    const QString path = defaults().filePath();
    for (const char *key : {"QQAcessToken", "QQOpenid", "QQExperiendDate", "syncQQOpend"})
        defaults().removeObjectForKey(QString::fromLatin1(key));
    defaults().synchronize();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    const QJsonObject preset = issued.value("preferences").toObject();
    // The peer is expected to hand out exactly four entries, matching the four keys removed above.
    ASSERT_EQ(preset.size(), 4);
    for (auto entry = preset.begin(); entry != preset.end(); ++entry)
        stored.insert(entry.key(), entry.value());
    // Truncate drops the old content, and resetStandardUserDefaults then makes the next read load
    // the merged file, as a fresh app start would.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(stored).toJson());
    file.close();
    UserDefaults::resetStandardUserDefaults();

    walkToday(800);
    show();
    QSignalSpy replied(page->qqHealthReport(), &QQHealthReport::replied);
    page->refreshHomePge();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return replied.size() == 1; }));
    EXPECT_EQ(replied.first().first().value<std::optional<int>>(), std::optional<int>(0));
    ASSERT_EQ(host.state().qq.reports.size(), 1);
    EXPECT_EQ(host.state().qq.reports.first().value("access_token").toString(),
              issued.value("access_token").toString());
    EXPECT_TRUE(alerts().isEmpty()) << "the preset expiry lies 90 days ahead, not in 1970";
}

// What holds the report back: each case on a page of its own.
struct HeldBackCase
{
    // The name labels the gtest case and its printout; arrange changes one precondition; outcome
    // is what syncToQQhealth must return.
    const char *name;
    std::function<void(QQHealthReportPage &)> arrange;
    QQHealthReport::Outcome outcome;

    // PrintTo makes gtest print only the name, not the std::function inside.
    friend void PrintTo(const HeldBackCase &c, std::ostream *os) { *os << c.name; }
};

class QQHealthReportHeldBack : public QQHealthReportPage, public testing::WithParamInterface<HeldBackCase>
{
};

// Alerts are checked after the page's own refresh and before the direct call, so the count covers
// the refresh alone. Only an Expired outcome shows the re-authorise alert.
TEST_P(QQHealthReportHeldBack, SendsNothing)
{
    const HeldBackCase &c = GetParam();
    c.arrange(*this);
    show();
    page->refreshHomePge();
    const bool expired = c.outcome == QQHealthReport::Outcome::Expired;
    EXPECT_EQ(alerts(), expired ? QStringList{QStringLiteral("无法同步至QQ健康/请重新授权/确定")} : QStringList());
    // Calling syncToQQhealth directly exposes the Outcome that the refresh path keeps hidden.
    EXPECT_EQ(page->qqHealthReport()->syncToQQhealth(page->stepDataDic()), c.outcome);
    // Pending events are processed so any request that did go out has reached the host before the
    // check.
    TestEnvironment::processEvents();
    EXPECT_TRUE(host.requestsTo("qq/v3/health/report_steps").isEmpty());
}

// The name generator reuses each case's name, so names must stay unique and made of identifier
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, QQHealthReportHeldBack,
    testing::Values(
        HeldBackCase{"NoStepsToday", [](QQHealthReportPage &) {}, QQHealthReport::Outcome::NotSent},
        HeldBackCase{"NoAppId",
                     [](QQHealthReportPage &t) {
                         t.walkToday(1540);
                         // The variable is set to empty, not unset, so the app id counts as
                         // missing instead of falling back to configuration.
                         qputenv("PACELET_QQ_APPID", "");
                     },
                     QQHealthReport::Outcome::NotSent},
        HeldBackCase{"PlainHttpElsewhere",
                     [](QQHealthReportPage &t) {
                         t.walkToday(1540);
                         qputenv("PACELET_QQ_APIHOST", "http://qq.example.com/");
                     },
                     QQHealthReport::Outcome::NotSent},
        HeldBackCase{"NoToken",
                     [](QQHealthReportPage &t) {
                         t.walkToday(1540);
                         t.defaults().removeObjectForKey(PreferenceKeys::QQAcessToken);
                     },
                     QQHealthReport::Outcome::NotSent},
        HeldBackCase{"NoExpiry",
                     [](QQHealthReportPage &t) {
                         t.walkToday(1540);
                         // A missing expiry counts as Expired, not NotSent, so the user is asked
                         // to re-authorise.
                         t.defaults().removeObjectForKey(PreferenceKeys::QQExperiendDate);
                     },
                     QQHealthReport::Outcome::Expired},
        HeldBackCase{"ASecondPast",
                     [](QQHealthReportPage &t) {
                         t.walkToday(1540);
                         // One full second past the expiry is Expired; AnExpiryEqualToNow shows
                         // 999 ms past still passes.
                         t.defaults().setObject(t.time.now().addMSecs(-1000), PreferenceKeys::QQExperiendDate);
                     },
                     QQHealthReport::Outcome::Expired}),
    [](const testing::TestParamInfo<HeldBackCase> &info) { return std::string(info.param.name); });

TEST_F(QQHealthReportPage, AnExpiryEqualToNowInWholeSecondsPasses)
{
    // Together with ASecondPast, this fixes the comparison at whole seconds: 999 ms after the
    // expiry sends, 1000 ms does not.
    walkToday(1540);
    // Later in the same second as the expiry.
    defaults().setObject(time.now(), PreferenceKeys::QQExperiendDate);
    time.advance(999);
    show();
    QSignalSpy replied(page->qqHealthReport(), &QQHealthReport::replied);
    page->refreshHomePge();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return replied.size() == 1; }));
    EXPECT_EQ(host.state().qq.reports.size(), 1);
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(QQHealthReportPage, ALoginOutcomeIsStoredAndPosted)
{
    TencentSingleTon &singleton = TencentSingleTon::getinstance();
    QStringList posted;
    QObject observer;
    // Posting-thread delivery fills posted synchronously, and the sender filter keeps only the
    // singleton's notifications.
    for (const QString &name : {NotificationNames::LoginSuccessed, NotificationNames::LoginFailed})
        NotificationCenter::defaultCenter().addObserver(
            &observer, name, [&posted, name](const Notification &) { posted << name; },
            NotificationCenter::Delivery::PostingThread, &singleton);
    // The token is removed first, so reading "T0KEN" afterwards proves completeLogin stored it.
    defaults().removeObjectForKey(PreferenceKeys::QQAcessToken);
    const QDateTime expires = QDateTime::fromSecsSinceEpoch(1800000000);
    fakes.qq->completeLogin("T0KEN", "OPENID", expires);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::QQAcessToken), "T0KEN");
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::QQOpenid), "OPENID");
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::QQExperiendDate).toDateTime(), expires);
    // An empty token keeps the stored one; an absent expiry removes it.
    fakes.qq->completeLogin("", "", QDateTime());
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::QQAcessToken), "T0KEN");
    EXPECT_FALSE(defaults().contains(PreferenceKeys::QQExperiendDate));
    fakes.qq->delegate->tencentDidNotLogin(true);
    fakes.qq->delegate->tencentDidNotNetWork();
    // Each completeLogin posts a success, the empty one too. Both failure callbacks post
    // LoginFailed, giving two of each in order.
    EXPECT_EQ(posted, QStringList({"loginSuccessed", "loginSuccessed", "loginFailed", "loginFailed"}));
}
