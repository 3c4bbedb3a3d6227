/*
 * Drives the communicator's receive path and its senders with hex frames and checks what comes
 * out: reassembled frames, notifications, bind-answer signals, card-tunnel replies and written
 * frames. Feed works on the communicator owned by BleCentral's shared instance with no link, so
 * only posts and signals are visible. DirectLink builds its own communicator, whose writes, log
 * lines and closes are recorded. The table tests make a fresh Feed per case, yet all Feeds reach
 * the same communicator, which is why the reassembly cases empty its receive buffer before
 * feeding.
 */
#include "app/NotificationNames.h"
#include "platform/core/ManualTime.h"
#include "tests/watchlink/DirectLink.h"
#include "platform/core/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BindExchange.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/CardTunnelExchange.h"

#include <QMetaEnum>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Feeds values straight into the communicator (no link: answers are
// dropped) and counts what it posts.
struct Feed
{
    QObject observer;
    QStringList posted;
    // Bound to the shared instance's communicator, so its receive buffer and exchange state
    // outlive each Feed and carry into the next one.
    BleCommunicator &communicator = *BleCentral::sharedInstanse().bleCommunicator();

    Feed()
    {
        // Only these two notification names are counted; a post under any other name leaves posted
        // unchanged.
        for (const QString &name : {NotificationNames::AlarmReadOk, NotificationNames::AlarmSetOk})
            NotificationCenter::defaultCenter().addObserver(&observer, name, [this, name](const Notification &) { posted << name; });
        QObject::connect(&communicator.bindExchange(), &BindExchange::answered, &observer,
                         [this](BindExchange::Result result) { posted << bindAnswer(result); });
    }

    // A bind answer as it is counted beside the notifications.
    static QString bindAnswer(BindExchange::Result result)
    {
        // Yields e.g. "bind answer Accepted"; QMetaEnum::fromType needs Result to be a registered
        // Qt enum for the key lookup to work.
        return QStringLiteral("bind answer ") + QMetaEnum::fromType<BindExchange::Result>().valueToKey(int(result));
    }
    void feed(const char *hex) { communicator.receivedDataHandler(QByteArray::fromHex(hex)); }
};

// A bind answer "accepted": 11 bytes.
const char *const kBindAccepted = "fe01000b0fa50000001801";

} // namespace

TEST(Communicator, ReassemblyTable)
{
    // The head is 8 bytes: a head announcing 1024 bytes plus 1002 more leaves 1010 buffered. So a
    // length of 4 cannot hold its own head, and that frame is discarded rather than waited for.
    // Bytes before a head are skipped until one is found.
    const struct
    {
        const char *name;
        std::vector<const char *> values;
        int dispatched;      // bind answers seen
        // Bytes still held after the last value, e.g. 7 for the 7-byte start of the 11-byte frame.
        int leftBuffered;
    } cases[] = {
        {"whole frame", {kBindAccepted}, 1, 0},
        {"split in three", {"fe01000b", "0fa500", "00001801"}, 1, 0},
        {"short, waits", {"fe01000b0fa500"}, 0, 7},
        {"extra bytes leave with the frame", {"fe01000b0fa500000018010102030405060708"}, 1, 0},
        {"length below the head is dropped", {"fe0100040fa50000"}, 0, 0},
        {"length 0x8000 is dropped", {"fe0180000fa50000"}, 0, 0},
        {"garbage before a head resynchronises", {"00112233", "fe01000b0fa50000001801"}, 1, 0},
        {"bad magic then a frame in one value", {"ab01000b0fa500000018fe01000b0fa50000001801"}, 1, 0},
        {"empty value ignored", {"", kBindAccepted}, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Feed f;
        // The communicator is shared, so without this the bytes left by the previous case would
        // prefix this one.
        f.communicator.resetReceiveBuffer();
        for (const char *value : c.values)
            f.feed(value);
        EXPECT_EQ(f.posted.count(Feed::bindAnswer(BindExchange::Result::Accepted)), c.dispatched);
        EXPECT_EQ(f.communicator.bufferedBytes(), c.leftBuffered);
    }
}

TEST(Communicator, AValueThatDoesNotFitIsCutAndAFullBufferStartsOver)
{
    Feed f;
    // A head announcing 1024 bytes, then 1002 more: 1010 buffered.
    f.feed("fe0104000fa50000");
    // 8 head bytes plus these 1002 leave the announced 1024 short by 14.
    f.communicator.receivedDataHandler(QByteArray(1002, '\0'));
    EXPECT_EQ(f.communicator.bufferedBytes(), 1010);
    // Only 14 of the 30 bytes fit the frame, and the other 16 are dropped; the completed frame
    // then leaves the buffer empty.
    f.communicator.receivedDataHandler(QByteArray(30, '\0'));
    EXPECT_EQ(f.communicator.bufferedBytes(), 0) << "the frame completed with 14 of the 30 bytes";

    // A fresh frame after the cut is parsed on its own, so none of the 16 dropped bytes were kept
    // ahead of it.
    f.feed(kBindAccepted);
    EXPECT_EQ(f.posted.count(Feed::bindAnswer(BindExchange::Result::Accepted)), 1) << "nothing stale is parsed";
}

TEST(Communicator, ControlAnswersBecomeNotificationsAndBindAnswersSignals)
{
    // Each case feeds one frame to a fresh Feed and expects exactly the listed posts, in order;
    // the four bind frames differ only in their last byte, which picks the reported result.
    const struct
    {
        const char *frame;
        QStringList expected;
    } cases[] = {
        {"fe01000b0fa50000001801", {Feed::bindAnswer(BindExchange::Result::Accepted)}},
        {"fe01000b0fa50000001800", {Feed::bindAnswer(BindExchange::Result::Refused)}},
        {"fe01000b0fa50000001802", {Feed::bindAnswer(BindExchange::Result::TimedOut)}},
        {"fe01000b0fa50000001805", {Feed::bindAnswer(BindExchange::Result::Other)}},
        {"fe01000b0fa50000001e03", {NotificationNames::AlarmSetOk}},
        {"fe0100100fa500000022030200010700", {}},             // count 2, one entry
        {"fe0100130fa5000000220302000107000101160f", {}},     // count 2, 4 bytes short
        {"fe0100100fa50000002203010001071e", {NotificationNames::AlarmReadOk}},
        {"fe01000b0fa50000007703", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        Feed f;
        f.feed(c.frame);
        EXPECT_EQ(f.posted, c.expected);
    }
    // AlarmManager is a singleton, so after the loop it still holds what the read answers stored:
    // one alarm, hour 7.
    ASSERT_TRUE(AlarmManager::sharedInstance().hasAlarmArr());
    ASSERT_EQ(AlarmManager::sharedInstance().alarmArr().size(), 1);
    EXPECT_EQ(AlarmManager::sharedInstance().alarmArr().first().hour, 7);
}

TEST(Communicator, TheCardReplyIsTakenOnceWithItsOwnLength)
{
    Feed f;
    // A card-ready frame no connect awaits (one that gave up) opens nothing.
    f.feed("fe0100080064000000");
    // The unawaited ready frame is counted as dropped and does not raise resetok.
    EXPECT_EQ(f.communicator.cardTunnel().resetok(), 0);
    EXPECT_EQ(f.communicator.cardTunnel().droppedReadyFrames(), 1);
    // beginReady with a fresh ticket makes the tunnel await a ready frame, so the same bytes now
    // count once.
    ASSERT_TRUE(f.communicator.cardTunnel().beginReady(f.communicator.cardTunnel().newTicket()));
    f.feed("fe0100080064000000");
    EXPECT_EQ(f.communicator.cardTunnel().resetok(), 1);
    ASSERT_TRUE(f.communicator.cardTunnel().beginApdu(f.communicator.cardTunnel().newTicket()));
    // Length 0x14 = 20 with an 8-byte head gives a 12-byte body; the 21 bytes fed carry one more,
    // which is left out.
    f.feed("fe0100140065000001020304050607080910119000");
    const auto reply = f.communicator.cardTunnel().takeReply();
    ASSERT_TRUE(reply.has_value());
    // The body is what the head's length says; the trailing byte is not part of it.
    EXPECT_EQ(reply->toHex(), "010203040506070809101190");
    // takeReply hands the reply over once; a second call finds nothing.
    EXPECT_FALSE(f.communicator.cardTunnel().takeReply().has_value());
}

TEST(Communicator, APartialFrameThatGetsNoNewBytesForAWhileIsDroppedAndLogged)
{
    // ManualTime lets advance() fire the partial-frame timer without real waiting.
    ManualTime time;
    DirectLink link;
    link.communicator.setPartialFrameTimeoutMs(2000);
    // A step-packet head announcing 340 bytes, then only 12 of its body.
    link.feed(QByteArray::fromHex("fe01015427120007") + QByteArray(12, '\x01'));
    time.advance(1999);
    link.feed(QByteArray(2, '\x01')); // new bytes: the wait starts again
    time.advance(1999);
    // 8 head bytes plus 12 plus 2 make 22; the last bytes came 1999 ms ago, so the 2000 ms limit
    // is not yet reached.
    EXPECT_EQ(link.communicator.bufferedBytes(), 22);
    // One more millisecond makes 2000 ms since the last bytes arrived, so all 22 are dropped.
    time.advance(1);
    EXPECT_EQ(link.communicator.bufferedBytes(), 0);
    EXPECT_TRUE(DirectLink::userLog().contains("partial frame of 22 bytes dropped")) << DirectLink::userLog().toStdString();

    // The next frame is read as itself, not as the rest of the cut one.
    link.feed(QByteArray::fromHex("fe01000c27110009") + QByteArray::fromHex("0a001200"));
    EXPECT_EQ(link.written, QStringList{"fe01000c4e2100090a001200"}) << "the auth request is answered";
}

TEST(Communicator, AValueThatDoesNotFitTheBufferIsLogged)
{
    DirectLink link;
    link.feed(QByteArray::fromHex("fe0104000fa50000") + QByteArray(1002, '\0'));
    link.feed(QByteArray(30, '\0'));
    // 1010 bytes are held after the first value; 14 of the next 30 complete the 1024-byte frame,
    // and the 16 left over are what the log reports.
    EXPECT_TRUE(DirectLink::userLog().contains("value of 30 bytes does not fit the receive buffer: 16 bytes dropped"))
        << DirectLink::userLog().toStdString();
}

TEST(Communicator, SendersReportWhetherTheFrameWentOut)
{
    const struct
    {
        const char *name;
        std::function<bool(BleCommunicator &)> send;
        const char *frame;
    } cases[] = {
        {"bind", [](BleCommunicator &c) { return c.sendBindRequest(); }, nullptr},
        {"alarm entry keeps the day bits", [](BleCommunicator &c) { return c.sendAlarmConfigWithIndex(2, 0x83, 6, 45); },
         "fe0100100fa50064001e030102830" "62d"},
        {"screen light", [](BleCommunicator &c) { return c.sendScrenSetConfig(1); }, "fe01000c0fa50064001e0401"},
        {"read alarms", [](BleCommunicator &c) { return c.sendReadAlarm(); }, "fe01000b0fa50064002203"},
        {"close pairing", [](BleCommunicator &c) { return c.sendCloseBlePeidui(); }, "fe01000a0fa50064001b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DirectLink link;
        link.linked = false;
        // With linked false, the write callback records nothing and returns false, which the
        // sender passes on.
        EXPECT_FALSE(c.send(link.communicator)) << "nothing linked";
        EXPECT_TRUE(link.written.isEmpty());
        link.linked = true;
        EXPECT_TRUE(c.send(link.communicator));
        ASSERT_EQ(link.written.size(), 1);
        // The bind frame's bytes are not pinned, only that exactly one frame went out.
        if (c.frame) {
            EXPECT_EQ(link.written.first(), QString::fromLatin1(c.frame));
        }
    }
}
