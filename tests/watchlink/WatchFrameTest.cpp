/*
 * Checks how WatchFrame::parse reads an 8-byte head (FE, version 01, big-endian length, command
 * id, sequence) and the body the length delimits. It also checks which error parse reports for
 * each kind of malformed input. A successful result is read through operator->, a failed one
 * through error() and errorText().
 */
#include "watchlink/WatchFrame.h"
#include "watchlink/WatchProtocol.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(WatchFrame, ParsesHeadAndBody)
{
    WatchResult<WatchFrame> frame = WatchFrame::parse(hex("FE01000C 2712 F0A1 0102 0304"));
    ASSERT_TRUE(frame.ok()) << frame.errorText().toStdString();
    EXPECT_EQ(frame->header.length, 12);
    EXPECT_EQ(frame->header.commandId, WatchCmdDataRequest);
    EXPECT_EQ(frame->header.sequence, 0xF0A1);
    EXPECT_EQ(frame->body, hex("01020304"));
}

TEST(WatchFrame, BytesBeyondTheLengthAreNotPartOfTheFrame)
{
    // A value holding one 12-byte frame and 8 bytes of another.
    WatchResult<WatchFrame> frame = WatchFrame::parse(hex("FE01000C 0FA5 0064 0018 0100") + hex("FE01000C0FA50064"));
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(frame->body, hex("00180100"));
}

TEST(WatchFrame, HeadOnlyAndFullBufferFramesAreAccepted)
{
    EXPECT_TRUE(WatchFrame::parse(hex("FE01000800640000")).ok());
    // Length 0x0400, that is 1024, is the largest accepted: 8 head bytes plus 1016 body bytes.
    QByteArray largest = hex("FE0104000065 0000");
    largest.append(1016, '\x90');
    WatchResult<WatchFrame> frame = WatchFrame::parse(largest);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(frame->body.size(), 1016);
}

TEST(WatchFrame, HostileHeadsAreRefused)
{
    // Length 1025 with all 1017 of its body bytes present, so the refusal comes from the length
    // cap and not from missing bytes.
    QByteArray tooLong = hex("FE0104010065 0000");
    tooLong.append(1017, '\0');
    // Lengths below 8 cannot cover the head itself. Lengths over 1024 are refused even when the
    // body is absent, as with 0x8000, so the length is checked before completeness. Input shorter
    // than 8 bytes is TooShort whatever it holds.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        WatchError expected;
    } cases[] = {
        {"empty", {}, WatchError::TooShort},
        {"seven bytes", hex("FE0100082712 00"), WatchError::TooShort},
        {"bad magic", hex("FF01000827120000"), WatchError::BadMagic},
        {"bad version", hex("FE02000827120000"), WatchError::BadVersion},
        {"length 0", hex("FE01000027120000"), WatchError::LengthTooSmall},
        {"length 4", hex("FE01000427120000"), WatchError::LengthTooSmall},
        {"length 7", hex("FE01000727120000"), WatchError::LengthTooSmall},
        {"length 1025", tooLong, WatchError::LengthTooLarge},
        {"length 0x8000", hex("FE01800027120000"), WatchError::LengthTooLarge},
        {"length 0xFFFF", hex("FE01FFFF27120000"), WatchError::LengthTooLarge},
        {"truncated body", hex("FE01000C27120000 010203"), WatchError::Incomplete},
    };
    for (const Case &c : cases) {
        WatchResult<WatchFrame> frame = WatchFrame::parse(c.bytes);
        EXPECT_FALSE(frame.ok()) << c.name;
        EXPECT_EQ(frame.error(), c.expected) << c.name << ": " << frame.errorText().toStdString();
    }
}

} // namespace
