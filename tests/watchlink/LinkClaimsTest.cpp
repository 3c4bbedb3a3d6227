#include "platform/core/ManualTime.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/LinkClaims.h"

#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using Claim = LinkClaims::Claim;
using Task = LinkClaims::Task;

// The link the claims act on, as a log of what they asked of it.
struct FakeLink
{
    QStringList calls;
    bool settling = false;
    int framesQueued = 0;
    QString currentBand = QStringLiteral("F4A1B2C3D4E5");
    QString bindBand = QStringLiteral("F4B0C0D0E0F1");
    QString letGo; // a band being unbound
    QString linked; // the band the link is up to

    std::string log() const { return calls.join(',').toStdString(); }

    LinkClaims::Link link()
    {
        LinkClaims::Link l;
        l.stopSearch = [this] { calls << "stopSearch"; };
        l.start = [this] { calls << "start"; };
        l.close = [this] { calls << "close"; };
        l.settling = [this] { return settling; };
        l.framesQueued = [this] { return framesQueued > 0; };
        l.ownerGone = [this](bool cardEnded) { calls << (cardEnded ? "ownerGone card" : "ownerGone"); };
        l.bandFor = [this](int reason) { return reason == ConnectReasonBind ? bindBand : currentBand; };
        l.mayServe = [this](int reason) { return reason == ConnectReasonBind || (!currentBand.isEmpty() && currentBand != letGo); };
        l.linkedBand = [this] { return linked; };
        l.forgetUser = [this] { calls << "forgetUser"; };
        return l;
    }
};

// Calls the claims queued for the next turn of the loop have run: a marker
// queued after them has.
void afterQueuedCalls()
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ran; }));
}

// A claim's `settled` answers, kept for the test to read.
struct Settled
{
    std::optional<Claim> claim;
    int calls = 0;
    std::function<void(Claim)> callback()
    {
        return [this](Claim c) {
            claim = c;
            ++calls;
        };
    }
};

enum class Holder { Free, OthersSync, OwnSync, OthersCard, SyncWithNoOwner, Install, InstallInOwnSync, InstallInOthersSync, InstallInOthersCard };

struct HolderCase
{
    const char *name;
    Holder holder;
    Claim take;         // takeLink
    Claim orWait;       // takeLinkOrWait
    Claim afterInstall; // takeLinkAfterInstall
};

} // namespace

// One row per rule of who may take the link: a card operation refuses every
// other owner (a settings claim waits only for an install beside it), a sync
// makes a settings claim wait and refuses the rest, an install makes settings
// and card claims wait, and the owner of the sync an install started in goes
// on beside it.
TEST(LinkClaims, WhoMayTakeTheLinkAndWhoWaits)
{
    const HolderCase cases[] = {
        {"free", Holder::Free, Claim::Taken, Claim::Taken, Claim::Taken},
        {"another owner's sync", Holder::OthersSync, Claim::Busy, Claim::Waiting, Claim::Busy},
        {"its own sync", Holder::OwnSync, Claim::Taken, Claim::Taken, Claim::Taken},
        {"another owner's card", Holder::OthersCard, Claim::Busy, Claim::Busy, Claim::Busy},
        {"a sync no owner ends", Holder::SyncWithNoOwner, Claim::Taken, Claim::Taken, Claim::Taken},
        {"an install", Holder::Install, Claim::Busy, Claim::Waiting, Claim::Waiting},
        {"an install in its own sync", Holder::InstallInOwnSync, Claim::Taken, Claim::Taken, Claim::Taken},
        {"an install in another's sync", Holder::InstallInOthersSync, Claim::Busy, Claim::Waiting, Claim::Busy},
        {"an install in another's card", Holder::InstallInOthersCard, Claim::Busy, Claim::Waiting, Claim::Busy},
    };
    for (const HolderCase &c : cases) {
        for (const int kind : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", claim kind " << kind);
            FakeLink fake;
            LinkClaims claims(fake.link());
            QObject holder;
            QObject page;
            switch (c.holder) {
            case Holder::Free:
                break;
            case Holder::OthersSync:
            case Holder::InstallInOthersSync:
                claims.takeLink(ConnectReasonSync, &holder, Task::Sync);
                break;
            case Holder::OwnSync:
            case Holder::InstallInOwnSync:
                claims.takeLink(ConnectReasonSync, &page, Task::Sync);
                break;
            case Holder::OthersCard:
            case Holder::InstallInOthersCard:
                claims.takeLink(ConnectReasonTransitCard, &holder);
                claims.setCardTaskRunning(true);
                break;
            case Holder::SyncWithNoOwner:
                claims.takeLink(ConnectReasonSync, nullptr, Task::Sync);
                break;
            case Holder::Install:
                claims.takeLink(ConnectReasonSync, &holder);
                break;
            }
            if (c.holder == Holder::Install || c.holder == Holder::InstallInOwnSync
                || c.holder == Holder::InstallInOthersSync || c.holder == Holder::InstallInOthersCard)
                claims.setInstallRunning(true);
            const int reasonBefore = claims.reason();
            QObject *const ownerBefore = claims.owner();
            fake.calls.clear();

            Settled settled;
            const Claim expected = kind == 0 ? c.take : kind == 1 ? c.orWait : c.afterInstall;
            const Claim got = kind == 0 ? claims.takeLink(ConnectReasonReadAlarms, &page)
                : kind == 1 ? claims.takeLinkOrWait(ConnectReasonReadAlarms, &page, LinkClaims::kWaitLimitMs, settled.callback())
                            : claims.takeLinkAfterInstall(ConnectReasonTransitCard, &page, LinkClaims::kWaitLimitMs, settled.callback());
            EXPECT_EQ(got, expected);
            EXPECT_EQ(claims.isWaiting(&page), expected == Claim::Waiting);
            if (expected == Claim::Taken) {
                EXPECT_EQ(claims.owner(), &page);
                EXPECT_EQ(fake.log(), "stopSearch,start");
            } else {
                EXPECT_EQ(claims.reason(), reasonBefore) << "the holder keeps its reason";
                EXPECT_EQ(claims.owner(), ownerBefore);
                EXPECT_TRUE(fake.calls.isEmpty()) << fake.log();
            }
            EXPECT_EQ(settled.calls, 0) << "nothing settles a claim at once";
        }
    }
}

TEST(LinkClaims, AnOwnerThatConnectsItselfIsNotStartedAndATaskMarksTheLinkBusy)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    QObject bindFlow;
    EXPECT_EQ(claims.takeLink(ConnectReasonBind, &bindFlow, Task::None, LinkClaims::Start::Owner), Claim::Taken);
    EXPECT_EQ(fake.log(), "stopSearch");
    EXPECT_EQ(claims.busyTask(), Task::None);
    claims.releaseLink(&bindFlow); // the bind is over; till then a sync would wait behind it

    QObject home;
    claims.takeLink(ConnectReasonSync, &home, Task::Sync);
    EXPECT_EQ(claims.busyTask(), Task::Sync);
    EXPECT_FALSE(claims.syncFinished());
    claims.setInstallRunning(true);
    EXPECT_EQ(claims.busyTask(), Task::Sync) << "the sync shows while both run";
    claims.setSyncFinished(true);
    EXPECT_EQ(claims.busyTask(), Task::Install);
    claims.setInstallRunning(false);
    EXPECT_EQ(claims.busyTask(), Task::None);
}

// Waiters get the link in the order they asked, one at a time: the next
// one's turn comes once the one before has had its own command written.
TEST(LinkClaims, WaitersAreServedInOrderEachOnceTheOneBeforeHasSentItsCommand)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    QSignalSpy delivered(&claims, &LinkClaims::actionDelivered);
    QObject home;
    QObject alarms;
    QObject reminder;
    claims.takeLink(ConnectReasonSync, &home, Task::Sync);
    Settled alarmsSettled;
    Settled reminderSettled;
    ASSERT_EQ(claims.takeLinkOrWait(ConnectReasonReadAlarms, &alarms, LinkClaims::kWaitLimitMs, alarmsSettled.callback()), Claim::Waiting);
    ASSERT_EQ(claims.takeLinkOrWait(ConnectReasonCallNotify, &reminder, LinkClaims::kWaitLimitMs, reminderSettled.callback()), Claim::Waiting);

    fake.settling = true; // the sync asked its link to close
    claims.setSyncFinished(true);
    afterQueuedCalls();
    EXPECT_FALSE(alarmsSettled.claim) << "a closing link is not handed on";
    fake.settling = false;
    claims.linkSettled();
    ASSERT_EQ(alarmsSettled.claim, Claim::Taken);
    EXPECT_EQ(claims.owner(), &alarms);
    EXPECT_EQ(claims.reason(), ConnectReasonReadAlarms);
    EXPECT_TRUE(claims.isWaiting(&reminder));

    // Its read is queued, not yet written: its turn goes on.
    fake.framesQueued = 1;
    claims.actionSent();
    claims.linkSettled();
    EXPECT_TRUE(claims.isWaiting(&reminder));
    EXPECT_EQ(delivered.count(), 0);
    fake.framesQueued = 0;
    claims.framesWritten();
    ASSERT_EQ(delivered.count(), 1);
    EXPECT_EQ(delivered.at(0).at(0).value<QObject *>(), &alarms);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return reminderSettled.claim.has_value(); }));
    EXPECT_EQ(reminderSettled.claim, Claim::Taken);
    EXPECT_EQ(claims.owner(), &reminder);
    EXPECT_EQ(alarmsSettled.calls, 1);
}

// Whatever held the link ends: a sync finishing, an install letting go, the
// sync's owner going, or the served waiter's link ending, releasing it or
// going. Each lets the next waiter on.
TEST(LinkClaims, TheEndOfWhateverHeldTheLinkLetsTheNextWaiterOn)
{
    struct EndCase
    {
        const char *name;
        std::function<void(LinkClaims &, std::unique_ptr<QObject> &)> hold;
        std::function<void(LinkClaims &, std::unique_ptr<QObject> &)> end;
    };
    const EndCase cases[] = {
        {"a sync finishes", [](LinkClaims &c, auto &h) { c.takeLink(ConnectReasonSync, h.get(), Task::Sync); },
         [](LinkClaims &c, auto &) { c.setSyncFinished(true); }},
        {"an install lets go", [](LinkClaims &c, auto &h) { c.takeLink(ConnectReasonSync, h.get()); c.setInstallRunning(true); },
         [](LinkClaims &c, auto &) { c.setInstallRunning(false); }},
        {"the sync's owner goes", [](LinkClaims &c, auto &h) { c.takeLink(ConnectReasonSync, h.get(), Task::Sync); },
         [](LinkClaims &, auto &h) { h.reset(); }},
    };
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLink fake;
        LinkClaims claims(fake.link());
        auto holder = std::make_unique<QObject>();
        QObject first;
        QObject second;
        c.hold(claims, holder);
        Settled firstSettled;
        Settled secondSettled;
        claims.takeLinkOrWait(ConnectReasonReadAlarms, &first, LinkClaims::kWaitLimitMs, firstSettled.callback());
        claims.takeLinkOrWait(ConnectReasonScreenLight, &second, LinkClaims::kWaitLimitMs, secondSettled.callback());
        c.end(claims, holder);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return firstSettled.claim.has_value(); }));
        EXPECT_EQ(firstSettled.claim, Claim::Taken);
        EXPECT_TRUE(claims.isWaiting(&second)) << "one at a time";
        EXPECT_EQ(claims.busyTask(), Task::None);

        // The first waiter's link ends before its command was written: its
        // turn goes on, its owner hears it, and the command on the next link ends it.
        QList<QObject *> lost;
        QObject::connect(&claims, &LinkClaims::linkLostBeforeAction, &claims, [&](QObject *owner) { lost.append(owner); });
        fake.framesQueued = 1;
        claims.actionSent();
        claims.linkEnded();
        claims.bandDisconnected();
        claims.linkSettled();
        EXPECT_EQ(lost, QList<QObject *>{&first});
        EXPECT_EQ(claims.owner(), &first);
        EXPECT_TRUE(claims.isWaiting(&second));
        fake.framesQueued = 0;
        claims.actionSent();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return secondSettled.claim.has_value(); }));
        EXPECT_EQ(secondSettled.claim, Claim::Taken);
        EXPECT_EQ(claims.owner(), &second);
    }
}

TEST(LinkClaims, AServedWaiterThatLetsGoHandsTheLinkOnAsItIsElseItCloses)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    QObject home;
    auto alarms = std::make_unique<QObject>();
    QObject reminder;
    claims.takeLink(ConnectReasonSync, &home, Task::Sync);
    Settled alarmsSettled;
    Settled reminderSettled;
    claims.takeLinkOrWait(ConnectReasonReadAlarms, alarms.get(), LinkClaims::kWaitLimitMs, alarmsSettled.callback());
    claims.takeLinkOrWait(ConnectReasonCallNotify, &reminder, LinkClaims::kWaitLimitMs, reminderSettled.callback());

    claims.releaseLink(&reminder);
    EXPECT_FALSE(claims.isWaiting(&reminder)) << "a wait given up";
    claims.releaseLink(alarms.get());
    EXPECT_FALSE(claims.isWaiting(alarms.get()));
    claims.takeLinkOrWait(ConnectReasonReadAlarms, alarms.get(), LinkClaims::kWaitLimitMs, alarmsSettled.callback());
    claims.takeLinkOrWait(ConnectReasonCallNotify, &reminder, LinkClaims::kWaitLimitMs, reminderSettled.callback());
    claims.setSyncFinished(true);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return alarmsSettled.claim.has_value(); }));

    fake.calls.clear();
    claims.releaseLink(&home);
    EXPECT_TRUE(fake.calls.isEmpty()) << "the link is the waiter's now";
    claims.releaseLink(alarms.get());
    EXPECT_EQ(claims.owner(), &reminder) << "handed on without a close";
    EXPECT_EQ(reminderSettled.claim, Claim::Taken);
    EXPECT_EQ(fake.log(), "stopSearch,start");

    fake.calls.clear();
    claims.releaseLink(&reminder);
    EXPECT_EQ(fake.log(), "close");
    EXPECT_EQ(alarmsSettled.calls, 1);
    EXPECT_EQ(reminderSettled.calls, 1);
}

TEST(LinkClaims, AWaitEndsBusyAtItsLimitAndWithNothingRunWhenItsOwnerGoes)
{
    ManualTime time;
    FakeLink fake;
    LinkClaims claims(fake.link());
    QObject home;
    QObject alarms;
    auto reminder = std::make_unique<QObject>();
    claims.takeLink(ConnectReasonSync, &home, Task::Sync);
    Settled alarmsSettled;
    Settled reminderSettled;
    claims.takeLinkOrWait(ConnectReasonReadAlarms, &alarms, 1000, alarmsSettled.callback());
    claims.takeLinkOrWait(ConnectReasonCallNotify, reminder.get(), 5000, reminderSettled.callback());
    reminder.reset();

    time.advance(999);
    EXPECT_FALSE(alarmsSettled.claim);
    time.advance(1);
    EXPECT_EQ(alarmsSettled.claim, Claim::Busy);
    EXPECT_FALSE(claims.isWaiting(&alarms));

    claims.setSyncFinished(true);
    afterQueuedCalls();
    time.advance(5000);
    EXPECT_EQ(reminderSettled.calls, 0) << "a gone owner's wait runs nothing";
    EXPECT_EQ(claims.owner(), &home) << "no one was granted the link";
    EXPECT_EQ(alarmsSettled.calls, 1);
}

// An owner that goes while it holds the link ends its work as any end of
// work does: its card operation stops, a connect under way for it is
// cancelled and the link left to no one closes. An advert of the band that
// comes after connects nothing: no claim asks for it.
TEST(LinkClaims, AGoneOwnerTakesItsReasonItsCardOperationAndItsLinkWithIt)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    auto cardPage = std::make_unique<QObject>();
    claims.takeLink(ConnectReasonTransitCard, cardPage.get());
    claims.setCardTaskRunning(true);
    EXPECT_TRUE(claims.asksForConnect());
    fake.calls.clear();
    cardPage.reset();
    EXPECT_EQ(fake.log(), "ownerGone card,stopSearch,close");
    EXPECT_FALSE(claims.asksForConnect());
    EXPECT_EQ(claims.reason(), ConnectReasonNone);
    EXPECT_EQ(claims.owner(), nullptr);
    EXPECT_EQ(claims.busyTask(), Task::None);

    // A reason taken again by a later owner is not taken by an earlier one's end.
    auto earlier = std::make_unique<QObject>();
    claims.takeLink(ConnectReasonSync, earlier.get(), Task::None, LinkClaims::Start::Owner);
    claims.takeLink(ConnectReasonReadAlarms, nullptr, Task::None, LinkClaims::Start::Owner);
    fake.calls.clear();
    earlier.reset();
    EXPECT_EQ(claims.reason(), ConnectReasonReadAlarms);
    EXPECT_TRUE(fake.calls.isEmpty());
}

// A claim made while another has not done its action (its link is still
// being made, or it was served from the queue and its command is not yet
// written) waits behind it and behind those already waiting, whatever kind
// of claim it is; each is served in the order asked, once the one before
// has done its action.
TEST(LinkClaims, AClaimMadeBeforeTheHoldersActionIsDoneWaitsItsTurnInOrder)
{
    enum class Ahead { LinkBeingMade, RunningTurn };
    for (const Ahead ahead : {Ahead::LinkBeingMade, Ahead::RunningTurn}) {
        SCOPED_TRACE(ahead == Ahead::LinkBeingMade ? "while the link is being made" : "during a running turn");
        FakeLink fake;
        LinkClaims claims(fake.link());
        QObject home;
        QObject screenLight;
        QObject reminder;
        QObject alarms;
        Settled screenSettled;
        Settled reminderSettled;
        Settled alarmsSettled;
        if (ahead == Ahead::LinkBeingMade) {
            ASSERT_EQ(claims.takeLinkOrWait(ConnectReasonScreenLight, &screenLight, LinkClaims::kWaitLimitMs,
                                            screenSettled.callback(), LinkClaims::Start::Owner),
                      Claim::Taken);
        } else {
            claims.takeLink(ConnectReasonSync, &home, Task::Sync);
            claims.takeLinkOrWait(ConnectReasonScreenLight, &screenLight, LinkClaims::kWaitLimitMs, screenSettled.callback());
            claims.actionSent(); // the sync's start
            claims.setSyncFinished(true);
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return screenSettled.claim.has_value(); }));
        }
        ASSERT_EQ(claims.owner(), &screenLight);

        // The call reminder, the alarm list and the sync ask while its
        // screen light has not gone out.
        fake.calls.clear();
        EXPECT_EQ(claims.takeLinkOrWait(ConnectReasonCallNotify, &reminder, LinkClaims::kWaitLimitMs,
                                        reminderSettled.callback(), LinkClaims::Start::Owner),
                  Claim::Waiting);
        EXPECT_EQ(claims.takeLinkOrWait(ConnectReasonReadAlarms, &alarms, LinkClaims::kWaitLimitMs, alarmsSettled.callback()),
                  Claim::Waiting);
        QObject laterHome;
        EXPECT_EQ(claims.takeLink(ConnectReasonSync, &laterHome, Task::Sync), Claim::Waiting);
        EXPECT_EQ(claims.owner(), &screenLight) << "the link is not taken from it";
        EXPECT_EQ(claims.reason(), ConnectReasonScreenLight);
        EXPECT_TRUE(fake.calls.isEmpty()) << fake.log();
        EXPECT_EQ(claims.takeLink(ConnectReasonScreenLight, &screenLight, Task::None, LinkClaims::Start::Owner),
                  Claim::Taken)
            << "its own owner starting again keeps it";
        afterQueuedCalls();
        EXPECT_FALSE(reminderSettled.claim);

        // Its frame goes out: the call reminder is next, then the alarm list,
        // then the sync, each once the one before has had its action written.
        fake.framesQueued = 1;
        claims.actionSent();
        afterQueuedCalls();
        EXPECT_FALSE(reminderSettled.claim) << "queued, not yet written";
        fake.framesQueued = 0;
        claims.framesWritten();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return reminderSettled.claim.has_value(); }));
        EXPECT_EQ(reminderSettled.claim, Claim::Taken);
        EXPECT_EQ(claims.owner(), &reminder);
        EXPECT_FALSE(alarmsSettled.claim);
        claims.actionSent(); // a control write: nothing queued
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return alarmsSettled.claim.has_value(); }));
        EXPECT_EQ(claims.owner(), &alarms);
        EXPECT_TRUE(claims.isWaiting(&laterHome));
        claims.actionSent();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return claims.owner() == &laterHome; }));
        EXPECT_EQ(claims.busyTask(), Task::Sync) << "the sync served from the queue marks the link";
        EXPECT_EQ(screenSettled.calls, ahead == Ahead::LinkBeingMade ? 0 : 1);
        EXPECT_EQ(reminderSettled.calls, 1);
        EXPECT_EQ(alarmsSettled.calls, 1);
    }
}

// A card operation that ends serves those who waited beside it: here a
// setting that waited behind an install that ended first.
TEST(LinkClaims, TheEndOfACardOperationLetsTheWaitersOn)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    QObject cardPage;
    QObject reminder;
    claims.takeLink(ConnectReasonTransitCard, &cardPage);
    claims.actionSent();
    claims.setCardTaskRunning(true);
    claims.setInstallRunning(true);
    Settled settled;
    ASSERT_EQ(claims.takeLinkOrWait(ConnectReasonCallNotify, &reminder, LinkClaims::kWaitLimitMs, settled.callback()),
              Claim::Waiting);
    claims.setInstallRunning(false);
    afterQueuedCalls();
    EXPECT_FALSE(settled.claim) << "the card operation still holds the link";
    claims.setCardTaskRunning(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return settled.claim.has_value(); }));
    EXPECT_EQ(settled.claim, Claim::Taken);
    EXPECT_EQ(claims.owner(), &reminder);
}

// The user's leaving ends every claim: the holder, the waiters (with nothing
// run for them) and the tasks.
TEST(LinkClaims, EndingAllLeavesNoHolderWaiterOrTask)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    QObject home;
    QObject reminder;
    claims.takeLink(ConnectReasonSync, &home, Task::Sync);
    claims.setInstallRunning(true);
    Settled settled;
    claims.takeLinkOrWait(ConnectReasonCallNotify, &reminder, LinkClaims::kWaitLimitMs, settled.callback());
    claims.endWork(LinkClaims::Work::ofUser(true));
    EXPECT_EQ(claims.owner(), nullptr);
    EXPECT_EQ(claims.reason(), ConnectReasonNone);
    EXPECT_EQ(claims.busyTask(), Task::None);
    EXPECT_FALSE(claims.isWaiting(&reminder));
    afterQueuedCalls();
    EXPECT_EQ(settled.calls, 0);
    EXPECT_EQ(claims.takeLink(ConnectReasonSync, &reminder), Claim::Taken) << "the next user's claim is taken at once";
}

namespace {

struct EndCase
{
    const char *name;
    LinkClaims::Work work;
    bool holderEnds;
    bool reminderDropped;
    bool bindDropped;
    const char *linkAsked; // what the link was asked to do
    int reminderSettled; // Busy answers the reminder's wait heard
};

} // namespace

// Ending work is one operation, whoever ends it and for whom: the user's
// (at a logout or the question before it), one band's (an unbind or the
// question before it), one owner's (a sync's own time-out). The holder whose
// work ended lets go with its task and the link is asked to cancel its
// connect and close; the waiters of that work are dropped, each owner
// hearing it; the rest keep their place and get the link in their turn.
TEST(LinkClaims, EndingWorkEndsExactlyThatWorksClaimsAndTheRestGoOn)
{
    const QString current = QStringLiteral("F4A1B2C3D4E5");
    const QString other = QStringLiteral("F4C0C0C0C0C0");
    QObject home;
    QObject reminder;
    const EndCase cases[] = {
        {"the user logs out", LinkClaims::Work::ofUser(true), true, true, true, "ownerGone,stopSearch,close,forgetUser", 0},
        {"the question before a logout", LinkClaims::Work::ofSync({}), true, false, false, "ownerGone,stopSearch,close", 0},
        {"the question before an unbind", LinkClaims::Work::ofSync(current), true, false, false, "ownerGone,stopSearch,close", 0},
        {"the question before another band's unbind", LinkClaims::Work::ofSync(other), false, false, false, "", 0},
        {"the current band is unbound", LinkClaims::Work::ofBand(current), true, true, false, "ownerGone,stopSearch,close", 1},
        {"another band is unbound", LinkClaims::Work::ofBand(other), false, false, false, "", 0},
        {"the sync's own time-out", LinkClaims::Work::ofOwner(&home), true, false, false, "ownerGone,stopSearch,close", 0},
        {"a waiter's own end", LinkClaims::Work::ofOwner(&reminder), false, true, false, "", 1},
    };
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLink fake;
        LinkClaims claims(fake.link());
        QSignalSpy ended(&claims, &LinkClaims::workEnded);
        QObject binder;
        // The sync's link is still being made: the others wait behind it.
        ASSERT_EQ(claims.takeLink(ConnectReasonSync, &home, Task::Sync), Claim::Taken);
        Settled settled;
        ASSERT_EQ(claims.takeLinkOrWait(ConnectReasonCallNotify, &reminder, LinkClaims::kWaitLimitMs, settled.callback()),
                  Claim::Waiting);
        ASSERT_EQ(claims.takeLinkOrWait(ConnectReasonBind, &binder, LinkClaims::kWaitLimitMs, {}), Claim::Waiting);
        fake.calls.clear();

        claims.endWork(c.work);
        EXPECT_EQ(claims.owner() == nullptr, c.holderEnds);
        EXPECT_EQ(claims.busyTask() == Task::None, c.holderEnds);
        EXPECT_EQ(!claims.isWaiting(&reminder), c.reminderDropped);
        EXPECT_EQ(!claims.isWaiting(&binder), c.bindDropped);
        EXPECT_EQ(fake.calls.join(','), QString::fromLatin1(c.linkAsked));
        EXPECT_EQ(settled.calls, c.reminderSettled);
        if (c.reminderSettled > 0) {
            EXPECT_EQ(settled.claim, Claim::Busy);
        }
        QList<QObject *> heard;
        for (const QList<QVariant> &arguments : ended)
            heard << arguments.at(0).value<QObject *>();
        EXPECT_EQ(heard.contains(&home), c.holderEnds);
        EXPECT_EQ(heard.contains(&reminder), c.reminderDropped);
        EXPECT_EQ(heard.contains(&binder), c.bindDropped);

        // What is left gets the link in its turn.
        afterQueuedCalls();
        const QObject *next = !c.holderEnds ? &home : !c.reminderDropped ? &reminder : !c.bindDropped ? &binder : nullptr;
        EXPECT_EQ(claims.owner(), next);
    }
}

// A link left up to a band that is unbound closes, whoever held it last.
TEST(LinkClaims, EndingABandsWorkClosesALinkLeftUpToIt)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    fake.linked = QStringLiteral("F4C0C0C0C0C0");
    claims.endWork(LinkClaims::Work::ofBand(QStringLiteral("f4c0c0c0c0c0")));
    EXPECT_EQ(fake.log(), "stopSearch,close");
    fake.calls.clear();
    claims.endWork(LinkClaims::Work::ofBand(QStringLiteral("F4A1B2C3D4E5")));
    EXPECT_EQ(fake.log(), "") << "another band's link is left";
}

// A claim waits while the band it acts on is let go (an unbind awaits its
// answer): in its turn it is refused, its owner hearing so, and nothing runs
// for it; a bind of another band is served.
TEST(LinkClaims, AClaimServedFromTheQueueRunsOnlyForTheCurrentBandNotBeingLetGo)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    QSignalSpy ended(&claims, &LinkClaims::workEnded);
    QObject home;
    QObject reminder;
    QObject binder;
    claims.takeLink(ConnectReasonSync, &home, Task::Sync);
    Settled settled;
    ASSERT_EQ(claims.takeLinkOrWait(ConnectReasonCallNotify, &reminder, LinkClaims::kWaitLimitMs, settled.callback()),
              Claim::Waiting);
    ASSERT_EQ(claims.takeLinkOrWait(ConnectReasonBind, &binder, LinkClaims::kWaitLimitMs, {}), Claim::Waiting);
    fake.letGo = fake.currentBand;
    fake.calls.clear();
    claims.setSyncFinished(true);
    afterQueuedCalls();
    EXPECT_EQ(settled.claim, Claim::Busy);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.at(0).at(0).value<QObject *>(), &reminder);
    EXPECT_EQ(claims.owner(), &binder);
    EXPECT_EQ(claims.reason(), ConnectReasonBind);
}

// The question before a logout or an unbind stops only what would store
// records: a card operation and a firmware install (which writes under the
// sync's reason) keep the link until the user has chosen, and 取消 finds
// them running; a sync waiting its turn is dropped.
TEST(LinkClaims, TheQuestionEndsTheSyncsWorkAndLeavesACardOperationAndAnInstall)
{
    QObject home;
    QObject cardPage;
    {
        SCOPED_TRACE("a card operation holds the link, a sync waits");
        FakeLink fake;
        LinkClaims claims(fake.link());
        ASSERT_EQ(claims.takeLink(ConnectReasonTransitCard, &cardPage), Claim::Taken);
        claims.setCardTaskRunning(true);
        claims.actionSent();
        fake.calls.clear();
        claims.endWork(LinkClaims::Work::ofSync({}));
        EXPECT_EQ(claims.owner(), &cardPage);
        EXPECT_EQ(claims.busyTask(), Task::Card);
        EXPECT_EQ(fake.log(), "");
    }
    {
        SCOPED_TRACE("an install runs beside the sync it started in");
        FakeLink fake;
        LinkClaims claims(fake.link());
        ASSERT_EQ(claims.takeLink(ConnectReasonSync, &home, Task::Sync), Claim::Taken);
        claims.setInstallRunning(true);
        fake.calls.clear();
        claims.endWork(LinkClaims::Work::ofSync(fake.currentBand));
        EXPECT_EQ(claims.owner(), &home);
        EXPECT_EQ(claims.reason(), ConnectReasonSync) << "the install's frames are written under it";
        EXPECT_EQ(claims.busyTask(), Task::Sync);
        EXPECT_EQ(fake.log(), "");
    }
}

// Every claim on a band being let go (an unbind awaits its answer, or its
// result is not known) is refused, however it is made and whoever holds the
// link: nothing is stored or changed on it meanwhile. A bind names its own
// band and goes on; once the band is no longer let go it is served again.
TEST(LinkClaims, EveryClaimOnABandBeingLetGoIsRefused)
{
    FakeLink fake;
    LinkClaims claims(fake.link());
    QObject page;
    claims.bandsLetGo().add(fake.currentBand.toLower());
    Settled settled;
    EXPECT_EQ(claims.takeLink(ConnectReasonSync, &page, Task::Sync), Claim::Busy);
    EXPECT_EQ(claims.takeLinkOrWait(ConnectReasonScreenLight, &page, LinkClaims::kWaitLimitMs, settled.callback()),
              Claim::Busy);
    EXPECT_EQ(claims.takeLinkAfterInstall(ConnectReasonTransitCard, &page, LinkClaims::kWaitLimitMs, settled.callback()),
              Claim::Busy);
    EXPECT_EQ(settled.calls, 0);
    EXPECT_EQ(claims.owner(), nullptr);
    EXPECT_EQ(fake.log(), "") << "no scan, no connect";

    // Behind a search that holds the link, a settings claim does not wait either.
    QObject search;
    ASSERT_EQ(claims.takeLink(ConnectReasonNone, &search), Claim::Taken);
    EXPECT_EQ(claims.takeLinkOrWait(ConnectReasonReadAlarms, &page, LinkClaims::kWaitLimitMs, settled.callback()),
              Claim::Busy);
    EXPECT_FALSE(claims.isWaiting(&page));
    claims.releaseLink(&search);

    EXPECT_EQ(claims.takeLink(ConnectReasonBind, &page), Claim::Taken);
    claims.releaseLink(&page);
    claims.bandsLetGo().remove(fake.currentBand);
    EXPECT_EQ(claims.takeLink(ConnectReasonSync, &page, Task::Sync), Claim::Taken);
}
