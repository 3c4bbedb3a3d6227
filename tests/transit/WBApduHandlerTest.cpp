#include "tests/transit/CardLinkFixture.h"

#include "platform/core/ManualTime.h"

namespace {

const QByteArray kSelectIssuerDomain = QByteArray::fromHex("00A4040008A000000151000000");
const QByteArray kGetCplc = QByteArray::fromHex("80CA9F7F00");
const char *const kDebugFrame = "fe01000800040000";

// Handles `apdu` on a worker thread while this thread serves the link's
// events; once the band's card has it, `end` is to end the wait for its
// reply, which the band's card never gives.
std::optional<FMData> handleUntil(CardLinkFixture &c, const QByteArray &apdu, const std::function<void()> &end)
{
    std::optional<FMData> reply = FMData{1};
    std::atomic_bool done = false;
    std::thread worker([&] {
        reply = c.handler->handle(FMData(apdu.begin(), apdu.end()));
        done = true;
    });
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !c.f.band->secureElement().commands().isEmpty(); }, 5000))
        << "the APDU did not reach the band's card";
    end();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return done.load(); }, 5000)) << "the wait did not end";
    worker.join();
    return reply;
}

} // namespace

TEST(WBApduHandler, CarriesAnApduAsACardFrameAndReturnsTheCardsAnswer)
{
    CardLinkFixture c;
    ASSERT_TRUE(c.connect());
    EXPECT_TRUE(c.handler->isConnect());
    EXPECT_EQ(c.f.central().busyTask(), BleCentral::Task::Card);

    const auto reply = c.handle(QByteArray::fromHex("00A4040000"));
    EXPECT_TRUE(c.f.band->received().contains(QLatin1String("fe01000d0001000000a4040000")));
    EXPECT_EQ(CardLinkFixture::bytes(reply).toHex(), "6a82") << "no application has an empty name";
    EXPECT_EQ(CardLinkFixture::bytes(c.handle(kSelectIssuerDomain)).toHex(), "9000");

    c.onWorker<bool>([&] {
        c.handler->disConnect();
        return true;
    });
    EXPECT_FALSE(c.handler->isConnect());
    EXPECT_TRUE(c.bandReceived("fe01000800020000"));
    EXPECT_EQ(c.f.central().busyTask(), BleCentral::Task::None);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !c.f.band->cardChannelOpen(); }));

    // The channel opens again for the next card operation.
    ASSERT_TRUE(c.connect());
    EXPECT_EQ(CardLinkFixture::bytes(c.handle(kSelectIssuerDomain)).toHex(), "9000");
}

TEST(WBApduHandler, ConnectWithoutTheCardCharacteristicAnswersNoAndSendsNothing)
{
    BandFixture f;
    f.bindTo(f.band->config().mac);
    f.powerUp();
    auto handler = WBApduHandler::sharedInstance();
    bool connected = true;
    std::atomic_bool done = false;
    std::thread worker([&] {
        connected = handler->connect();
        done = true;
    });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return done.load(); }, 5000));
    worker.join();
    EXPECT_FALSE(connected);
    EXPECT_TRUE(f.band->received().isEmpty());
    EXPECT_EQ(f.central().busyTask(), BleCentral::Task::None);
}

TEST(WBApduHandler, NoCardReadySendsTheDebugFrameAndLeavesTheChannelClosed)
{
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.cardNoReady = true;
    CardLinkFixture c(config, {50, 2000, 0});
    EXPECT_FALSE(c.connect());
    EXPECT_TRUE(c.bandReceived(kDebugFrame));
    EXPECT_FALSE(c.handler->isConnect());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return c.f.central().busyTask() == BleCentral::Task::None; }));
}

TEST(WBApduHandler, ALinkDroppedDuringAnApduEndsTheWaitAtOnce)
{
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.cardDropMidApdu = true;
    // The reply wait is far longer than the test allows: only the link's end can stop it.
    CardLinkFixture c(config, {2000, 600000, 0});
    ASSERT_TRUE(c.connect());
    EXPECT_FALSE(c.handle(kSelectIssuerDomain, 5000).has_value());
    EXPECT_FALSE(c.handler->isConnect());
}

TEST(WBApduHandler, AnApduWhoseFrameCannotGoOutEndsAtOnce)
{
    // The reply wait is far longer than the test allows: only the refused
    // write can end it.
    CardLinkFixture c(CardLinkFixture::issuedBand(), {2000, 600000, 0});
    ASSERT_TRUE(c.connect());
    // The link stays, but a reason that writes nothing refuses the frame.
    c.f.central().takeLink(ConnectReasonNone, c.page.get(), BleCentral::Task::None, BleCentral::Start::Owner);
    const int frames = int(c.f.band->received().size());
    EXPECT_FALSE(c.handle(kSelectIssuerDomain, 5000).has_value());
    EXPECT_EQ(c.f.band->received().size(), frames);
}

TEST(WBApduHandler, TheCardPageGoingEndsAWaitingApdu)
{
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.cardSilent = true;
    CardLinkFixture c(config, {2000, 600000, 0});
    ASSERT_TRUE(c.connect());
    EXPECT_FALSE(handleUntil(c, kSelectIssuerDomain, [&] { c.page.reset(); }).has_value());
    EXPECT_EQ(c.f.central().busyTask(), BleCentral::Task::None);
}

// The app quits while an APDU waits for a band that does not answer: the
// wait ends at once, unanswered, and a later connect or APDU ends before it
// waits.
TEST(WBApduHandler, AQuitEndsAWaitingApduAndEveryLaterWait)
{
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.cardSilent = true;
    // Far longer than the test allows: only the quit can end them.
    CardLinkFixture c(config, {2000, 600000, 600000});
    ASSERT_TRUE(c.connect());
    EXPECT_FALSE(handleUntil(c, kSelectIssuerDomain, [&] { c.handler->endWaits(); }).has_value());

    const int frames = int(c.f.band->received().size());
    EXPECT_FALSE(c.connect());
    EXPECT_FALSE(c.handle(kGetCplc).has_value());
    EXPECT_EQ(c.f.band->received().size(), frames) << "nothing more went to the band";
}

TEST(WBApduHandler, ATimedOutApdusLateReplyNeverAnswersTheNextOne)
{
    ManualTime time;
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.cardReplyDelayMs = 1000;
    CardLinkFixture c(config, {2000, 50, 0});
    ASSERT_TRUE(c.connect());
    // Without the issuer domain selected the card refuses GET CPLC: 69 85.
    EXPECT_FALSE(c.handle(kGetCplc).has_value());
    EXPECT_TRUE(c.bandReceived(kDebugFrame));

    time.advance(1000);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return c.tunnel().droppedReplies() == 1; }, 5000));
    EXPECT_FALSE(c.tunnel().hasReply()) << "the late reply answers nothing";
    c.f.band->config().cardReplyDelayMs = 0;
    c.handler->setWaits({2000, 5000, 0});
    EXPECT_EQ(CardLinkFixture::bytes(c.handle(kSelectIssuerDomain)).toHex(), "9000");
}

TEST(WBApduHandler, AReplyLongerThanAnyApduAnswerComesWhole)
{
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.cardLongReply = 300;
    CardLinkFixture c(config);
    ASSERT_TRUE(c.connect());
    const QByteArray reply = CardLinkFixture::bytes(c.handle(kSelectIssuerDomain));
    EXPECT_EQ(reply.size(), 300);
    EXPECT_EQ(reply.right(2).toHex(), "9000");
}

TEST(WBApduHandler, OnTheGuiThreadHandleAndConnectFailAtOnce)
{
    CardLinkFixture c;
    const int frames = int(c.f.band->received().size());
    EXPECT_FALSE(c.handler->connect());
    EXPECT_FALSE(c.handler->handle(FMData(kSelectIssuerDomain.begin(), kSelectIssuerDomain.end())).has_value());
    EXPECT_EQ(c.f.band->received().size(), frames);
}

TEST(WBApduHandler, TheLogGetsHeadsLengthsAndStatusWordsNotCardData)
{
    EXPECT_EQ(WBApduHandler::describeCommand(QByteArray::fromHex("805200000B20261213103000AABBCCDD")),
              QStringLiteral("80 52 00 00 (16 bytes)"));
    EXPECT_EQ(WBApduHandler::describeReply(QByteArray::fromHex("00002710000000009000")), QStringLiteral("90 00 (10 bytes)"));
}

TEST(WBApduHandler, AnApduGivenUpBeforeItsFrameWentOutNeverReachesTheCard)
{
    // No reply wait at all: the worker gives up before this thread, busy
    // joining it, could send the frame.
    CardLinkFixture c(CardLinkFixture::issuedBand(), {2000, 0, 0});
    ASSERT_TRUE(c.connect());
    std::optional<FMData> reply = FMData{1};
    std::thread worker([&] { reply = c.handler->handle(FMData(kSelectIssuerDomain.begin(), kSelectIssuerDomain.end())); });
    worker.join();
    EXPECT_FALSE(reply.has_value());
    // The debug frame the time-out sends comes after the APDU's send was queued.
    ASSERT_TRUE(c.bandReceived(kDebugFrame));
    EXPECT_TRUE(c.f.band->secureElement().commands().isEmpty());
}

TEST(WBApduHandler, AnswersThatComeAtOnceAreNeverMissedByTheWaiter)
{
    // A missed wake would sleep to the reply wait, far longer than the test allows.
    CardLinkFixture c(CardLinkFixture::issuedBand(), {2000, 600000, 0});
    ASSERT_TRUE(c.connect());
    const int answered = c.onWorker<int>(
        [&] {
            int count = 0;
            for (int i = 0; i < 3000; ++i) {
                const auto reply = c.handler->handle(FMData(kSelectIssuerDomain.begin(), kSelectIssuerDomain.end()));
                count += reply && CardLinkFixture::bytes(reply).toHex() == "9000";
            }
            return count;
        },
        60000);
    EXPECT_EQ(answered, 3000);
}

TEST(WBApduHandler, AReplyFrameWithNoApduOutstandingIsDropped)
{
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.cardLateCopies = true;
    CardLinkFixture c(config);
    ASSERT_TRUE(c.connect());
    EXPECT_EQ(CardLinkFixture::bytes(c.handle(kSelectIssuerDomain)).toHex(), "9000");
    // The band's copy of that answer comes when the next APDU arrives, and
    // the real answer right after it: the second frame answers nothing.
    c.handle(kGetCplc);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return c.tunnel().droppedReplies() == 1; }, 5000));
    EXPECT_FALSE(c.tunnel().hasReply()) << "no answer waits for the next APDU";
}

TEST(WBApduHandler, TheCardChannelOpensOnALinkAnotherReasonMade)
{
    // Another page linked the band for its own frames (as Home's sync does);
    // the card page then takes the held link.
    BandFixture f(CardLinkFixture::issuedBand());
    f.bindTo(f.band->config().mac);
    f.powerUp();
    f.central().takeLink(ConnectReasonReadAlarms, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::AlarmReadOk));
    ASSERT_TRUE(f.band->isConnected());

    auto page = std::make_unique<QObject>();
    f.central().takeLink(ConnectReasonTransitCard, page.get(), BleCentral::Task::None, BleCentral::Start::Owner);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor(NotificationNames::CardConnect));
    auto handler = WBApduHandler::sharedInstance();
    handler->setWaits({2000, 2000, 0});
    std::atomic_bool connected = false, done = false;
    std::thread worker([&] {
        connected = handler->connect();
        if (connected)
            handler->disConnect();
        done = true;
    });
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return done.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(connected) << "band linked " << f.band->isConnected() << ", syncs finished "
                           << f.posted.value(NotificationNames::SyncFinished) << ", disconnects "
                           << f.posted.value(NotificationNames::CardDisconnect);
}
