// The bind flow without a page: the simulated band on the link, the
// simulated service host for "isbind" and "appbinddevice".
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "sim/servicehost/SimDeviceBindings.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/watchlink/BandFixture.h"
#include "watchlink/BindFlow.h"
#include "watchlink/WatchFrameBuilder.h"

#include <QSignalSpy>

#include <memory>

namespace {

const QString kKeyBand = QStringLiteral("F4A1B2C3D4E5");  // "Q7R": waits for the key press
const QString kLiteBand = QStringLiteral("F4A1B2C3D4F2"); // "Pacelet-Lite": binds at once
const QString kEarlierBand = QStringLiteral("F4000000AAAA");
constexpr qint64 kUser = 10001;

class BindFlowTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        defaults().setInteger(kUser, PreferenceKeys::UserId);
        defaults().setObject(kEarlierBand, PreferenceKeys::LastWatch);
    }

    void TearDown() override
    {
        endScene();
        ServiceHostTest::TearDown();
    }

    void endScene()
    {
        delete owner;
        owner = nullptr;
        band.reset();
        BleCentral::resetForTesting();
    }

    // A flow owned by a stand-in page that found the one band nearby and
    // took it.
    void startOn(const QString &name, const QString &mac, int keyPress)
    {
        SimBand::Config config;
        config.name = name;
        config.mac = mac;
        config.bindAnswer = keyPress;
        band = std::make_unique<BandFixture>(config);
        owner = new QObject;
        flow = new BindFlow(owner);
        flow->search();
        flow->startSearchWait();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return flow->devices().size() == 1; }));
        time.advance(BindFlow::kSearchWaitMs);
    }

    bool bindRequestSent() const
    {
        return band->band->received().contains(QString::fromLatin1(WatchFrameBuilder::bindRequestFromUserDefaults().toHex()));
    }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    ManualTime time;
    std::unique_ptr<BandFixture> band;
    QObject *owner = nullptr;
    QPointer<BindFlow> flow;
};

} // namespace

TEST_F(BindFlowTest, EveryFailurePathPutsTheEarlierLastWatchBack)
{
    enum class Host { Binds, Refuses, Down };
    const struct
    {
        const char *name;
        QString bandName;
        QString mac;
        int keyPress;
        Host host;
        bool userStops;
        BindFlow::Failure failure;
    } cases[] = {
        {"refused on the band", "Q7R", kKeyBand, 0, Host::Binds, false, BindFlow::Failure::BandRefused},
        {"timed out on the band", "Q7R", kKeyBand, 2, Host::Binds, false, BindFlow::Failure::BandTimedOut},
        {"the band never answers", "Q7R", kKeyBand, 5, Host::Binds, false, BindFlow::Failure::TimedOut},
        {"the user stops", "Q7R", kKeyBand, 5, Host::Binds, true, BindFlow::Failure::Stopped},
        {"key press, host refuses", "Q7R", kKeyBand, 1, Host::Refuses, false, BindFlow::Failure::Refused},
        {"key press, host down", "Q7R", kKeyBand, 1, Host::Down, false, BindFlow::Failure::Network},
        {"at once, host refuses", "Pacelet-Lite", kLiteBand, 1, Host::Refuses, false, BindFlow::Failure::Refused},
        {"at once, host down", "Pacelet-Lite", kLiteBand, 1, Host::Down, false, BindFlow::Failure::Network},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        endScene();
        host.clearPreloads();
        defaults().setObject(kEarlierBand, PreferenceKeys::LastWatch);
        defaults().removeObjectForKey(PreferenceKeys::CurrentDeviceInfo);
        if (c.host == Host::Refuses)
            host.preloadJson("register.do", "appbinddevice", {{"RetCode", 6}});
        else if (c.host == Host::Down)
            host.preload("register.do", "appbinddevice", SimReply::text("down", 503));
        startOn(c.bandName, c.mac, c.keyPress);
        QSignalSpy failed(flow.data(), &BindFlow::failed);
        if (c.keyPress == 5) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return flow->isBindTimerRunning(); }));
            if (c.userStops)
                flow->stop();
            else
                time.advance(BindFlow::kBindTimeoutMs);
        }
        if (!c.userStops) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !failed.isEmpty(); }));
            EXPECT_EQ(failed.first().at(0).value<BindFlow::Failure>(), c.failure);
            EXPECT_EQ(flow->state(), BindFlow::State::Failed);
        }
        // The chosen band's link came up (the central names it in last_watch
        // then), before or after the end.
        ASSERT_TRUE(band->waitFor(NotificationNames::BleConnected));
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kEarlierBand);
        EXPECT_FALSE(defaults().contains(PreferenceKeys::CurrentDeviceInfo));
    }
}

TEST_F(BindFlowTest, ABindThatMakesTheBandCurrentKeepsIt)
{
    startOn("Q7R", kKeyBand, 1);
    QSignalSpy bound(flow.data(), &BindFlow::bound);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bound.isEmpty(); }));
    EXPECT_EQ(flow->state(), BindFlow::State::Bound);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kKeyBand);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "appsetcurrentmac").size() == 1; }));
}

// The band's link closes while the flow waits for the key (the band went out
// of reach, or something closed the link): the flow says so and ends, and a
// key press that would have come binds nothing.
TEST_F(BindFlowTest, ALinkThatClosesWhileTheBandWaitsForTheKeyEndsTheBindWithAMessage)
{
    startOn("Q7R", kKeyBand, -1);
    QSignalSpy failed(flow.data(), &BindFlow::failed);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bindRequestSent(); }));
    ASSERT_EQ(flow->state(), BindFlow::State::WaitingForBand);
    band->band->dropLink();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed.first().at(0).value<BindFlow::Failure>(), BindFlow::Failure::LinkLost);
    EXPECT_FALSE(failed.first().at(1).toString().isEmpty());
    EXPECT_EQ(flow->state(), BindFlow::State::Failed);
    EXPECT_FALSE(flow->isBindTimerRunning());
    EXPECT_EQ(band->central().connectReason(), ConnectReasonNone) << "nothing connects the band again for it";
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kEarlierBand);
    EXPECT_EQ(host.requestsTo("register.do", "appbinddevice").size(), 0);
}

TEST_F(BindFlowTest, AFlowWhoseOwnerGoesMidLinkSendsNothingMoreToTheBand)
{
    // The owner goes the moment the chosen band's link is up, before the
    // band reports it ready for the bind request.
    QObject watcher;
    NotificationCenter::defaultCenter().addObserver(&watcher, NotificationNames::BleConnected, [&](const Notification &) {
        delete owner;
        owner = nullptr;
    });
    startOn("Q7R", kKeyBand, 1);
    ASSERT_TRUE(band->waitFor(NotificationNames::CardDisconnect)); // the link dropped
    EXPECT_TRUE(flow.isNull());
    EXPECT_FALSE(bindRequestSent());
    EXPECT_EQ(band->central().connectReason(), ConnectReasonNone);
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kEarlierBand);
    EXPECT_EQ(host.requestsTo("register.do", "appbinddevice").size(), 0);
    NotificationCenter::defaultCenter().removeObserver(&watcher);
}

// The bind page goes once the band is bound; a settings page opened a
// moment later must reach the band, whether it takes the link or (as the
// card page does) sets its reason and scans.
TEST_F(BindFlowTest, ABandBoundAMomentAgoIsReachedByTheNextOwnerOfTheLink)
{
    // The host remembers each bind: every case binds a band of its own.
    const struct
    {
        const char *name;
        QString mac;
        std::function<void(BleCentral &, QObject *)> reach;
    } cases[] = {
        {"a page takes the link", kKeyBand,
         [](BleCentral &c, QObject *page) { c.takeLink(ConnectReasonReadAlarms, page); }},
        {"a page sets its reason and scans", QStringLiteral("F4A1B2C3D4E7"),
         [](BleCentral &c, QObject *page) {
             c.takeLink(ConnectReasonReadAlarms, page, BleCentral::Task::None, BleCentral::Start::Owner);
             c.startScan();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        endScene();
        startOn("Q7R", c.mac, 1);
        QSignalSpy bound(flow.data(), &BindFlow::bound);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bound.isEmpty(); }));
        ASSERT_TRUE(band->waitFor(NotificationNames::CardDisconnect)) << "the bind link dropped";
        delete owner; // the bind page closes
        owner = nullptr;
        if (!band->central().centralManager())
            band->powerUpAgain();

        QObject settingsPage;
        c.reach(band->central(), &settingsPage);
        EXPECT_TRUE(band->waitFor(NotificationNames::AlarmReadOk)) << "the bound band was connected";
    }
}

// Another owner's task on the link that refuses the flow (a sync that
// outlasts the search's wait for it, a card operation): the flow neither
// drops the link nor takes it, it fails as busy and sends nothing; once the
// task is over, searching again binds.
TEST_F(BindFlowTest, AnotherOwnersTaskOnTheLinkRefusesTheFlowUntilItIsOver)
{
    const struct
    {
        const char *name;
        bool atTheSearch; // else when the band is chosen
        int reason;
        BleCentral::Task task;
        int refusedAfterMs;
    } cases[] = {
        {"a sync past the search's wait", true, ConnectReasonSync, BleCentral::Task::Sync, BleCentral::kWaitLimitMs},
        {"a card operation when the band is chosen", false, ConnectReasonTransitCard, BleCentral::Task::Card,
         BindFlow::kSearchWaitMs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        endScene();
        host.state().devices = SimDeviceBindings();
        host.clearRequests();
        defaults().setObject(kEarlierBand, PreferenceKeys::LastWatch);
        SimBand::Config config;
        config.name = QStringLiteral("Q7R");
        config.mac = kKeyBand;
        config.bindAnswer = 1;
        band = std::make_unique<BandFixture>(config);
        BleCentral &central = band->central();
        QObject taskOwner;
        auto startTask = [&] {
            ASSERT_EQ(central.takeLink(c.reason, &taskOwner, c.task == BleCentral::Task::Sync ? c.task : BleCentral::Task::None),
                      BleCentral::Claim::Taken);
            if (c.task == BleCentral::Task::Card)
                central.setCardTaskRunning(true);
        };
        owner = new QObject;
        flow = new BindFlow(owner);
        QSignalSpy failed(flow.data(), &BindFlow::failed);
        if (c.atTheSearch)
            startTask();
        flow->startSearchWait();
        flow->search();
        if (!c.atTheSearch) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return flow->devices().size() == 1; }));
            startTask();
        }
        time.advance(c.refusedAfterMs);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !failed.isEmpty(); }));
        EXPECT_EQ(failed.first().at(0).value<BindFlow::Failure>(), BindFlow::Failure::Busy);
        EXPECT_EQ(failed.first().at(1).toString(), BleCentral::kBusyText);
        EXPECT_EQ(flow->state(), BindFlow::State::Failed);
        EXPECT_EQ(central.connectReason(), c.reason);
        EXPECT_EQ(central.connectReasonOwner(), &taskOwner);
        EXPECT_EQ(central.busyTask(), c.task);
        EXPECT_FALSE(bindRequestSent());
        EXPECT_EQ(host.requestsTo("register.do", "appbinddevice").size(), 0);
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kEarlierBand);

        // The task over, the user searches again and the band binds.
        central.setSyncFinished(true);
        central.setCardTaskRunning(false);
        QSignalSpy bound(flow.data(), &BindFlow::bound);
        flow->searchAgain();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return flow->devices().size() == 1; }));
        time.advance(BindFlow::kSearchWaitMs);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bound.isEmpty(); }));
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::LastWatch), kKeyBand);
    }
}

// A bind that ended closes the link it opened, bound at once or refused by
// the host: nothing of the bind stays on the link for the next owner (or the
// next user's sync).
TEST_F(BindFlowTest, ABindThatEndedClosesTheLinkItOpened)
{
    enum class End { Bound, Refused };
    const struct
    {
        const char *name;
        End end;
    } cases[] = {
        {"bound at once", End::Bound},
        {"refused by the host", End::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        endScene();
        host.state().devices = SimDeviceBindings();
        host.clearPreloads();
        if (c.end == End::Refused)
            host.preloadJson("register.do", "appbinddevice", {{"RetCode", 6}});
        startOn("Pacelet-Lite", kLiteBand, 1);
        QSignalSpy bound(flow.data(), &BindFlow::bound);
        QSignalSpy failed(flow.data(), &BindFlow::failed);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bound.isEmpty() || !failed.isEmpty(); }));
        EXPECT_EQ(bound.isEmpty(), c.end == End::Refused);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !band->band->isConnected(); })) << "the bind's link closed";
        EXPECT_EQ(band->central().connectReasonOwner(), nullptr);
        EXPECT_EQ(band->central().connectReason(), ConnectReasonNone);
    }
}
