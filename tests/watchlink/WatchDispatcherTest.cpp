/*
 * Checks that the dispatcher routes each frame to at most one handler. It looks first for a
 * handler registered for the frame's command and type, then for one registered for the whole
 * command. A frame that no handler takes makes dispatch return false and leaves a line in the user
 * log. The local frame() helper fills the header's length from the body, so these frames look as
 * parsed ones would.
 */
#include "tests/watchlink/DirectLink.h"

#include "watchlink/WatchDispatcher.h"
#include "watchlink/WatchProtocol.h"

#include <gtest/gtest.h>

namespace {

// Sets the length to the header size plus the body size; for example, the body "0018" gives
// WatchFrameHeader::Size + 2.
WatchFrame frame(quint16 commandId, const char *bodyHex)
{
    WatchFrame frame;
    frame.header.commandId = commandId;
    frame.body = QByteArray::fromHex(bodyHex);
    frame.header.length = quint16(WatchFrameHeader::Size + frame.body.size());
    return frame;
}

} // namespace

// One handler per key: a second exchange claiming a frame is refused and the
// first keeps it. Typed handlers go before the whole command's; a frame no
// handler takes is logged.
TEST(WatchDispatcher, OneHandlerPerKeyAndFramesNobodyTakesAreLogged)
{
    WatchDispatcher dispatcher;
    QString ran;
    // Each call makes a handler that writes its own name into ran. After a dispatch, ran names the
    // one handler that ran, or stays empty when none did.
    const auto handler = [&ran](const char *name) { return [&ran, name](const WatchFrame &) { ran = QString::fromLatin1(name); }; };
    EXPECT_TRUE(dispatcher.on(WatchCmdDataRequest, WatchDataStepRecords2, handler("records")));
    EXPECT_TRUE(dispatcher.on(WatchCmdDeviceControl, handler("control")));
    EXPECT_TRUE(dispatcher.on(WatchCmdDeviceControl, WatchControlBind, handler("bind")));
    EXPECT_FALSE(dispatcher.on(WatchCmdDataRequest, WatchDataStepRecords2, handler("second records")));
    EXPECT_FALSE(dispatcher.on(WatchCmdDeviceControl, handler("second control")));
    EXPECT_TRUE(DirectLink::userLog().contains(QStringLiteral("a second handler for command 10002 type 13 refused")))
        << DirectLink::userLog().toStdString();

    // The type is read from the body's first two bytes: 000D0000 carries 13, the key that
    // "records" was registered under. A one-byte body has no type, so it falls to the
    // whole-command handler. Type 5 of command 10002 is left untaken, because that command has no
    // whole-command handler to fall back on.
    const struct
    {
        const char *name;
        WatchFrame frame;
        const char *handledBy; // empty when nobody takes it
        const char *logged;
    } cases[] = {
        {"typed", frame(WatchCmdDataRequest, "000D0000"), "records", ""},
        {"typed before the whole command", frame(WatchCmdDeviceControl, "0018"), "bind", ""},
        {"another type goes to the whole command", frame(WatchCmdDeviceControl, "0022"), "control", ""},
        {"a body without a type goes to the whole command", frame(WatchCmdDeviceControl, "00"), "control", ""},
        {"a type nobody takes", frame(WatchCmdDataRequest, "0005"), "", "frame of 2 bytes taken by no exchange: command 10002 type 5"},
        {"an unknown command", frame(0x7777, ""), "", "frame of 0 bytes taken by no exchange: command 30583"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        // dispatch reports whether any handler took the frame, so it must be true exactly when the
        // case names a handler.
        EXPECT_EQ(dispatcher.dispatch(c.frame), *c.handledBy != '\0');
        EXPECT_EQ(ran, QString::fromLatin1(c.handledBy));
        if (*c.logged) {
            EXPECT_TRUE(DirectLink::userLog().contains(QString::fromLatin1(c.logged))) << DirectLink::userLog().toStdString();
        }
    }
}
