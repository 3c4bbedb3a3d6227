/*
 * Pins the exact bytes of each frame the builder makes, against hex written out by hand. It also
 * covers the rules around those bytes: the time-zone byte of a sync start, the 16-bit length
 * limit, and the builders that read their values from the user's preferences. Every frame starts
 * with an 8-byte head: FE, 01, a big-endian length that counts the head, then two more 16-bit
 * fields; the command's own bytes follow. Tests that use preferences write the standard
 * UserDefaults first, so they depend on no earlier state.
 */
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "watchlink/WatchFrameBuilder.h"
#include "watchlink/WatchProtocol.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

struct FrameCase
{
    const char *name;
    QByteArray frame;
    const char *expected;
};

// Makes gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppFrames : public testing::TestWithParam<FrameCase>
{
};

TEST_P(AppFrames, AreByteExact)
{
    // Compares spaced hex strings rather than raw bytes, so a failure shows which byte differs.
    EXPECT_EQ(GetParam().frame.toHex(' '), hex(GetParam().expected).toHex(' '));
}

// 1500000000 s is 59 68 2F 00.
INSTANTIATE_TEST_SUITE_P(
    EveryFrame, AppFrames,
    testing::Values(
        FrameCase{"sync start", WatchFrameBuilder::syncStart(1500000000, 8 * 3600), "FE01000F4E22000F 0003 59682F00 08"},
        FrameCase{"ack of a sync done", WatchFrameBuilder::dataAck(0x1234, WatchDataSyncDone), "FE01000C4E221234 0002 0000"},
        FrameCase{"ack of step records 2", WatchFrameBuilder::dataAck(7, WatchDataStepRecords2), "FE01000C4E220007 000D 0000"},
        FrameCase{"rom offer", WatchFrameBuilder::romOffer(0x0102, "123456789"),
                  "FE0100184E220102 0004 00000009 29B1 0000000000000000"},
        FrameCase{"rom chunk", WatchFrameBuilder::romChunk(0x0A0B, 0x10, "\x01\x02\x03").value(),
                  "FE0100154E220A0B 0007 00000003 00000010 010203"},
        FrameCase{"bind request", WatchFrameBuilder::bindRequest(70, 170, 2), "FE0100100FA50064 0018 0046 00AA 01 FF"},
        FrameCase{"call notify keeps its length field of 16", WatchFrameBuilder::callNotify(), "FE0100100FA50064 001A 01"},
        FrameCase{"close pairing", WatchFrameBuilder::closePairing(), "FE01000A0FA50064 001B"},
        FrameCase{"single alarm on", WatchFrameBuilder::singleAlarmOn(7, 30), "FE01000E0FA50064 001E 0101 071E"},
        FrameCase{"single alarm off", WatchFrameBuilder::singleAlarmOff(), "FE01000C0FA50064 001E 0100"},
        FrameCase{"alarm entry", WatchFrameBuilder::alarmEntry(2, 1, 6, 45), "FE0100100FA50064 001E 0301 02 01 06 2D"},
        FrameCase{"screen light on", WatchFrameBuilder::screenLight(true), "FE01000C0FA50064 001E 04 01"},
        FrameCase{"screen light off", WatchFrameBuilder::screenLight(false), "FE01000C0FA50064 001E 04 00"},
        FrameCase{"read alarms", WatchFrameBuilder::readAlarms(), "FE01000B0FA50064 0022 03"},
        FrameCase{"card close", WatchFrameBuilder::cardClose(), "FE01000800020000"},
        FrameCase{"card read debug", WatchFrameBuilder::cardReadDebug(), "FE01000800040000"},
        FrameCase{"card apdu", WatchFrameBuilder::cardApdu(hex("00A4040000")).value(), "FE01000D00010000 00A4040000"}),
    [](const testing::TestParamInfo<FrameCase> &info) {
        // Test names allow only letters, digits and underscores, so every other character of the
        // case name becomes an underscore: "sync start" becomes sync_start.
        std::string name = info.param.name;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(WatchFrameBuilder, SyncStartCarriesWholeHoursFromGmtTruncatedTowardZero)
{
    // The 15th byte holds the offset in whole hours as a signed byte. For example, -210 minutes is
    // -3.5 h, which truncates to -3 and is stored as 0xFD. -59 truncates to 0, while -60 gives -1,
    // stored as 0xFF.
    struct Case
    {
        int offsetMinutes;
        quint8 expected;
    } cases[] = {{-210, 0xFD}, {330, 0x05}, {0, 0x00}, {-59, 0x00}, {-60, 0xFF}, {840, 0x0E}, {-720, 0xF4}};
    for (const Case &c : cases) {
        const QByteArray frame = WatchFrameBuilder::syncStart(0, c.offsetMinutes * 60);
        ASSERT_EQ(frame.size(), 15);
        EXPECT_EQ(quint8(frame[14]), c.expected) << c.offsetMinutes << " minutes";
    }
}

TEST(WatchFrameBuilder, RomChunkOf128BytesIsA146ByteFrame)
{
    const QByteArray piece(128, '\x5A');
    // A chunk frame has 18 bytes before its data: the 8-byte head, a 2-byte type, a 4-byte data
    // length and a 4-byte offset. So 128 data bytes make 146 bytes in all, 0x92 in the length
    // field.
    const QByteArray frame = WatchFrameBuilder::romChunk(3, 256, piece).value();
    ASSERT_EQ(frame.size(), 146);
    EXPECT_EQ(frame.left(18).toHex(' '), hex("FE0100924E220003 0007 00000080 00000100").toHex(' '));
    EXPECT_EQ(frame.mid(18), piece);
}

TEST(WatchFrameBuilder, RefusesFramesWhoseLengthWouldNotFit16Bits)
{
    // A wearable may ask for a piece larger than a frame can carry; the
    // length field must never wrap.
    EXPECT_TRUE(WatchFrameBuilder::romChunk(0, 0, QByteArray(0xFFFF - 18, 'x')).ok());
    // With 18 header bytes, 0xFFFF - 18 data bytes fill the length field exactly; one byte more
    // would need 0x10000.
    EXPECT_EQ(WatchFrameBuilder::romChunk(0, 0, QByteArray(0xFFFF - 17, 'x')).error(), WatchError::FrameTooLong);
    // An APDU frame has only the 8-byte head, so its limit is 0xFFFF - 8 bytes of APDU.
    EXPECT_TRUE(WatchFrameBuilder::cardApdu(QByteArray(0xFFFF - 8, 'x')).ok());
    EXPECT_EQ(WatchFrameBuilder::cardApdu(QByteArray(0xFFFF - 7, 'x')).error(), WatchError::FrameTooLong);
}

TEST(WatchFrameBuilder, BindRequestReadsTheBodyFromThePreferences)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(70, PreferenceKeys::Weight);
    defaults.setInteger(170, PreferenceKeys::Height);
    defaults.setInteger(2, PreferenceKeys::Sex);
    // Byte for byte: weight 70 is 0046, height 170 is 00AA, sex code 2 becomes 01, and FF closes
    // the body.
    EXPECT_EQ(WatchFrameBuilder::bindRequestFromUserDefaults().right(6).toHex(' '), hex("0046 00AA 01 FF").toHex(' '));

    // Any chosen sex sends 1, not the stored code; texts count as numbers.
    struct Case
    {
        QVariant sex;
        char expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {QVariant(), 0}, {QStringLiteral("2"), 1}};
    for (const Case &c : cases) {
        defaults.setObject(c.sex, PreferenceKeys::Sex);
        // Byte 14 is the sex byte: it follows 8 head bytes, the 2-byte type, and 2 bytes each of
        // weight and height. An empty value counts as 0.
        EXPECT_EQ(WatchFrameBuilder::bindRequestFromUserDefaults().at(14), c.expected) << c.sex.toString().toStdString();
    }
}

TEST(WatchFrameBuilder, SingleAlarmReadsItsTimeFromThePreferenceTexts)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("7"), PreferenceKeys::AlarmHour);
    defaults.setObject(QStringLiteral("30"), PreferenceKeys::AlarmMinite);
    // The stored texts "7" and "30" become hour 07 and minute 1E, after the same two bytes 01 01
    // that singleAlarmOn sends.
    EXPECT_TRUE(WatchFrameBuilder::singleAlarmOnFromUserDefaults().endsWith(hex("01 01 07 1E")));
}

} // namespace
