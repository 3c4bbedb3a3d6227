/*
 * Checks the byte frames the MmBpResponses builders produce against hex written out by hand:
 * answers to auth, init and step-record requests, an LED push, and a data-push body whose length
 * field grows with its data.
 */
#include "watchlink/MmBpResponses.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the expected strings may be
    // spaced into groups for reading.
    return QByteArray::fromHex(text);
}

TEST(MmBpResponses, FramesAreByteExact)
{
    struct Case
    {
        const char *name;
        QByteArray frame;
        const char *expected;
    } cases[] = {
        {"auth", MmBpResponses::authResponseFrame(0x0102), "FE01000C4E210102 0A00 1200"},
        {"init", MmBpResponses::initResponseFrame(0x0304), "FE01000E4E230304 0A00 1000 1800"},
        {"step records answer", MmBpResponses::stepRecordsResponseFrame(0x0506),
         "FE0100154E220506 0A05 0800 1201 73 1204 00050000"},
        {"LED push", MmBpResponses::ledPushFrame(MmBpResponses::LedPushSequence, 0, true, 0, 1),
         "FE0100117531 1388 0A00 1205 000E010001"},
    };
    // Both sides go through toHex(' ') so a mismatch prints as spaced bytes, and the case name
    // tells which builder failed.
    for (const Case &c : cases)
        EXPECT_EQ(c.frame.toHex(' '), hex(c.expected).toHex(' ')) << c.name;
}

TEST(MmBpResponses, AnswersDifferOnlyInTheEchoedSequence)
{
    const QByteArray first = MmBpResponses::authResponseFrame(1);
    const QByteArray second = MmBpResponses::authResponseFrame(0xBEEF);
    EXPECT_EQ(first.left(6), second.left(6));
    EXPECT_EQ(second.mid(6, 2), hex("BEEF"));
    EXPECT_EQ(first.mid(8), second.mid(8));
}

TEST(MmBpResponses, DataPushCarriesAnyData)
{
    EXPECT_EQ(MmBpResponses::dataPushBody({}).toHex(' '), hex("0A00 1200").toHex(' '));
    const QByteArray data(200, '\x11');
    // 200 needs a two-byte length varint: C8 01.
    EXPECT_EQ(MmBpResponses::dataPushBody(data), hex("0A00 12C801") + data);
}

} // namespace
