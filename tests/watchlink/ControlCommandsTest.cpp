/*
 * Checks the communicator's control commands against a DirectLink: the LED push sent by
 * controlWatchLight, the answer to the band's init request, and the call alert that replaces that
 * answer while a call notification is pending. ManualTime advances the alert timer tick by tick,
 * and each tick writes an LED frame that toggles the light. After twenty ticks the alert turns the
 * LED off, clears the call flag and closes the link. The screen-light cases check that a
 * confirmation is posted only for a frame the link reported as sent.
 */
#include "platform/core/ManualTime.h"
#include "tests/watchlink/DirectLink.h"
#include "watchlink/MmBpResponses.h"

#include <gtest/gtest.h>

namespace {

// The wearable's init request (command 10003), sequence 7.
const QByteArray kInitRequest = QByteArray::fromHex("fe01000c2713000700000000");

// Hex of the LED push frame the communicator is expected to write, always with the fixed
// LedPushSequence.
QString led(bool on, quint8 colour)
{
    return QString::fromLatin1(MmBpResponses::ledPushFrame(MmBpResponses::LedPushSequence, 0, on, 0, colour).toHex());
}

} // namespace

TEST(ControlCommands, WatchLightSendsTheLedPushAndSaysWhetherItWentOut)
{
    DirectLink link;
    EXPECT_TRUE(link.communicator.controlWatchLight(0, 5000, true, 0, 1));
    EXPECT_EQ(link.written, QStringList{led(true, 1)});
    link.linked = false;
    // With the link down the call returns false, and the record stays at the one earlier frame.
    EXPECT_FALSE(link.communicator.controlWatchLight(0, 5000, false, 0, 0));
    EXPECT_EQ(link.written.size(), 1);
}

TEST(ControlCommands, InitRequestIsAnsweredUnlessACallIsToBeShown)
{
    DirectLink link;
    link.feed(kInitRequest);
    EXPECT_EQ(link.written, QStringList{QString::fromLatin1(MmBpResponses::initResponseFrame(7).toHex())});
    // With no call notification pending, the init request is answered and no alert starts.
    EXPECT_FALSE(link.communicator.callAlertRunning());
}

TEST(ControlCommands, CallAlertBlinksTwentyTicksThenGoesOffAndCloses)
{
    ManualTime time;
    DirectLink link;
    link.communicator.setGotCallNotification(true);
    link.feed(kInitRequest);
    // Not answered: the alert starts with the LED on.
    EXPECT_EQ(link.written, QStringList{led(true, 1)});
    EXPECT_TRUE(link.communicator.ledOn());
    // timerFireCount counts down the ticks left, starting at 20 and going back to 20 when the
    // alert ends.
    EXPECT_EQ(link.communicator.timerFireCount(), 20u);

    QStringList expected{led(true, 1)};
    bool on = true;
    // Ticks 1 to 19 toggle the LED, so tick 1 writes off, tick 2 on, and so on, while the link
    // stays open.
    for (int tick = 1; tick <= 19; ++tick) {
        time.advance(BleCommunicator::CallAlertTickMs);
        on = !on;
        expected << led(on, 1);
        ASSERT_EQ(link.written, expected) << "tick " << tick;
        EXPECT_EQ(link.communicator.timerFireCount(), 20u - unsigned(tick));
        EXPECT_EQ(link.closed, 0);
    }
    // The twentieth tick writes LED off with colour 0 instead of toggling, then ends the alert and
    // closes the link once.
    time.advance(BleCommunicator::CallAlertTickMs);
    expected << led(false, 0);
    EXPECT_EQ(link.written, expected);
    EXPECT_FALSE(link.communicator.callAlertRunning());
    EXPECT_FALSE(link.communicator.gotCallNotification());
    EXPECT_FALSE(link.communicator.ledOn());
    EXPECT_EQ(link.communicator.timerFireCount(), 20u);
    EXPECT_EQ(link.closed, 1);

    // Ended: no further tick, and the next init request is answered again.
    time.advance(10 * BleCommunicator::CallAlertTickMs);
    EXPECT_EQ(link.written, expected);
    link.feed(kInitRequest);
    EXPECT_EQ(link.written.last(), QString::fromLatin1(MmBpResponses::initResponseFrame(7).toHex()));
}

TEST(ControlCommands, ASecondInitRequestRestartsTheAlert)
{
    ManualTime time;
    DirectLink link;
    link.communicator.setGotCallNotification(true);
    link.feed(kInitRequest);
    for (int i = 0; i < 5; ++i)
        time.advance(BleCommunicator::CallAlertTickMs);
    // A second init request five ticks in restarts the count at 20, so closing takes a full twenty
    // more ticks, not fifteen.
    link.feed(kInitRequest);
    EXPECT_EQ(link.communicator.timerFireCount(), 20u);
    EXPECT_TRUE(link.communicator.ledOn());
    for (int i = 0; i < 19; ++i)
        time.advance(BleCommunicator::CallAlertTickMs);
    EXPECT_EQ(link.closed, 0);
    time.advance(BleCommunicator::CallAlertTickMs);
    EXPECT_EQ(link.closed, 1);
}

TEST(ControlCommands, ALinkThatEndsTakesItsCallAlertAlong)
{
    ManualTime time;
    DirectLink link;
    link.communicator.setGotCallNotification(true);
    link.feed(kInitRequest);
    ASSERT_TRUE(link.communicator.callAlertRunning());
    // linkClosed ends the alert, so later advances write nothing and close no link.
    link.communicator.linkClosed();
    EXPECT_FALSE(link.communicator.callAlertRunning());
    const qsizetype written = link.written.size();
    time.advance(30 * BleCommunicator::CallAlertTickMs);
    EXPECT_EQ(link.written.size(), written);
    EXPECT_EQ(link.closed, 0) << "a later link is not closed by the old alert";
}

// The screen light is confirmed (OpenScreenOK / CloseScreenOK) only when its
// frame went out: one dropped on a link still being set up reached no band.
TEST(ControlCommands, TheScreenLightIsConfirmedOnlyForAFrameThatWentOut)
{
    const struct
    {
        const char *name;
        LinkAction action;
        bool linked;
        QStringList confirmations;
    } cases[] = {
        {"held link, sent", LinkAction::ScreenLightNegated, true, {NotificationNames::OpenScreenOK}},
        {"link ready, sent", LinkAction::ScreenLightStored, true, {NotificationNames::CloseScreenOK}},
        {"held link, dropped", LinkAction::ScreenLightNegated, false, {}},
        {"link ready, dropped", LinkAction::ScreenLightStored, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DirectLink link;
        // The link reports the screen-light connect reason to the communicator.
        link.reason = ConnectReasonScreenLight;
        link.linked = c.linked;
        QStringList confirmed;
        for (const QString &name : {NotificationNames::OpenScreenOK, NotificationNames::CloseScreenOK})
            NotificationCenter::defaultCenter().addObserver(&link.observer, name,
                                                            [&confirmed, name](const Notification &) { confirmed << name; });
        link.communicator.perform(c.action); // nothing stored: the light is off
        // Negating the stored off state turns the light on and confirms OpenScreenOK, and applying
        // the stored state confirms CloseScreenOK; a dropped frame confirms neither.
        EXPECT_EQ(confirmed, c.confirmations);
        EXPECT_EQ(link.written.size(), c.linked ? 1 : 0);
    }
}
