/*
 * Drives SimSecureElement with APDUs built from hex and checks its status words, balance and
 * records. A load is applied only when its MAC2 matches what loadMac2 computes from the card's
 * answer, and an application must be present before its select succeeds.
 */
#include "sim/band/SimSecureElement.h"

#include <gtest/gtest.h>

namespace {

QByteArray apdu(const char *hex)
{
    return QByteArray::fromHex(hex);
}

const char *const kSelectTransit = "00A4040009A00000000386980701";

} // namespace

TEST(SimSecureElement, ALoadIsCheckedByItsMac2)
{
    SimSecureElement::Config config;
    config.issued = true;
    config.balance = 500;
    config.loadKey = QByteArray(16, char(0x11));
    SimSecureElement card(config);
    ASSERT_EQ(card.process(apdu(kSelectTransit)).right(2).toHex(), "9000");

    const QByteArray terminal = QByteArray::fromHex("000000000001");
    const QByteArray dateTime = QByteArray::fromHex("20261213101500");
    QByteArray answer = card.process(apdu("805000020B01000007D0000000000001"));
    ASSERT_EQ(answer.right(2).toHex(), "9000");
    answer.chop(2);
    // These MAC2 bytes are arbitrary, so the card answers 9302 and leaves the balance and records
    // as they were.
    EXPECT_EQ(card.process(apdu("805200000B") + dateTime + QByteArray::fromHex("5A5A5A5A")).toHex(), "9302");
    EXPECT_EQ(card.balance(), 500) << "a refused load changes nothing";
    EXPECT_TRUE(card.records0018().isEmpty());

    answer = card.process(apdu("805000020B01000007D0000000000001"));
    answer.chop(2);
    // loadMac2 takes the load key, the card's answer without its status word, the amount 2000, the
    // terminal and the date-time.
    const QByteArray mac2 = SimSecureElement::loadMac2(config.loadKey, answer, 2000, terminal, dateTime);
    EXPECT_EQ(card.process(apdu("805200000B") + dateTime + mac2).right(2).toHex(), "9000");
    EXPECT_EQ(card.balance(), 2500);
    ASSERT_EQ(card.records0018().size(), 1);
    ASSERT_EQ(card.records0007().size(), 1);
    // After 0001 the record holds 0009c4, which is 2500, the new balance, and then 000007d0, which
    // is 2000, the load.
    EXPECT_EQ(card.process(apdu("00B201C400")).left(9).toHex(), "0001" "0009c4" "000007d0");
}

TEST(SimSecureElement, AnswersTheStatusWordsOfAnAbsentApplicationAndTheEndOfAFile)
{
    SimSecureElement card;
    EXPECT_EQ(card.process(apdu(kSelectTransit)).toHex(), "6a82");
    // After this command the same select answers 44 bytes instead of 6a82.
    EXPECT_EQ(card.process(apdu("80E60C000F000009A00000000386980701000200")).toHex(), "9000");
    EXPECT_EQ(card.process(apdu(kSelectTransit)).size(), 44);
    EXPECT_EQ(card.process(apdu("00A40000020018")).toHex(), "9000");
    EXPECT_EQ(card.process(apdu("00B2010400")).toHex(), "6a83");
    // After this command the select fails again with 6a82.
    EXPECT_EQ(card.process(apdu("80E400000B4F09A00000000386980701")).toHex(), "9000");
    EXPECT_EQ(card.process(apdu(kSelectTransit)).toHex(), "6a82");
}
