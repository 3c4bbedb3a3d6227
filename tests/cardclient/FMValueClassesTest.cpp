/*
 * Checks that records parsed from tag-length-value bytes convert into the client's value classes.
 * It covers a main order carrying nested business and pay orders, a business order's fields and
 * the fill values used for absent ones, a pay user name that fills its whole field, and the text
 * descriptions of a card record and of card info. item(tag, value) builds each record item, and
 * the business and pay order fixtures supply the nested items.
 */
#include "tests/cardclient/CardOrderFixtures.h"

#include "cardclient/FMCardAppInfo.h"
#include "cardclient/FMOrderConverters.h"
#include "cardclient/core/record_parsers.h"

#include <gtest/gtest.h>

namespace {

TEST(FMValueClasses, MainOrderConvertsWithItsOrdersInRecordOrder)
{
    // Amount bytes 00 00 4E 20 give 20000. The date and time bytes come out as their hex digits,
    // 20261210 and 230507.
    const auto value = concat({item(0x69, hex("4D 01")), item(0x13, hex("20 26 12 10")), item(0x14, hex("23 05 07")),
                               item(0x10, hex("00 00 4E 20")), item(0x15, {2}),
                               item(0x1B, concat({businessOrderItem(1), businessOrderItem(2)})),
                               item(0x64, payOrderItem(7))});
    FM_MAIN_ORDER record;
    ASSERT_EQ(parse_main_order(value, record), 0);
    const FMMainOrder order = fm_main_order_object(record);
    EXPECT_EQ(order.id, hex("4D 01"));
    EXPECT_EQ(order.date, "20261210");
    EXPECT_EQ(order.time, "230507");
    EXPECT_EQ(order.amount, 20000);
    EXPECT_EQ(order.state, 2);
    // Nested business orders keep the order their items had in the record.
    ASSERT_EQ(order.businessOrders.size(), 2u);
    EXPECT_EQ(order.businessOrders[0].order, hex("00 00 00 00 00 00 00 01"));
    EXPECT_EQ(order.businessOrders[1].order, hex("00 00 00 00 00 00 00 02"));
    ASSERT_EQ(order.payOrders.size(), 1u);
    EXPECT_EQ(order.payOrders[0].id, hex("B0 07"));
    EXPECT_EQ(order.payOrders[0].thirdPayInfo, "20260101");
    EXPECT_EQ(order.payOrders[0].channel, 3);

    FM_MAIN_ORDER bare;
    // A record with only its id has empty order lists, F digits for date and time, and 255 for
    // state.
    ASSERT_EQ(parse_main_order(item(0x69, {1}), bare), 0);
    const FMMainOrder empty = fm_main_order_object(bare);
    EXPECT_TRUE(empty.businessOrders.empty());
    EXPECT_TRUE(empty.payOrders.empty());
    EXPECT_EQ(empty.date, "FFFFFFFF");
    EXPECT_EQ(empty.time, "FFFFFF");
    EXPECT_EQ(empty.state, 255);
}

TEST(FMValueClasses, BusinessOrderFieldsAndFillValues)
{
    const auto value = concat({item(0x11, hex("11 22 33 44 55 66 77 88")), item(0x0F, hex("31 30 30 30")),
                               item(0x67, hex("0A FF")), item(0x68, {'V', 'T'}), item(0xB1, hex("AB CD")),
                               item(0x69, hex("4D 02")), item(0x0E, {1}), item(0x48, {1}), item(0x18, {0})});
    FM_BUSINESS_ORDER record;
    ASSERT_EQ(parse_business_order(value, record), 0);
    const FMBusinessOrder order = fm_business_order_object(record);
    EXPECT_EQ(order.order, hex("11 22 33 44 55 66 77 88"));
    // The card number is padded with zero bytes to 21: 4 given plus 17 fill.
    EXPECT_EQ(order.cardNo, concat({hex("31 30 30 30"), filled(17, 0)}));
    EXPECT_EQ(order.product, "0AFF");
    // Product and device model print as upper-case hex of their bytes: 'V' 'T' becomes 5654.
    EXPECT_EQ(order.deviceModel, "5654");
    EXPECT_EQ(order.seid, hex("AB CD"));
    EXPECT_EQ(order.mainOrder, hex("4D 02"));
    EXPECT_EQ(order.cardAppType, 1);
    EXPECT_EQ(order.businessOrderType, 1);
    EXPECT_EQ(order.invoiceStatus, 0);
    // Absent: no state, no date, no I/O type, no amount; nothing fills tac or channel.
    EXPECT_EQ(order.tradeState, 255);
    EXPECT_EQ(order.tradeDate, "FFFFFFFF");
    EXPECT_EQ(order.tradeTime, "FFFFFF");
    EXPECT_EQ(order.cardIoType, 255);
    EXPECT_EQ(order.amount, 0);
    EXPECT_TRUE(order.tac.empty());
    EXPECT_EQ(order.payChannel, 0);
    EXPECT_TRUE(order.serialNo.empty());
}

TEST(FMValueClasses, PayUserFillingAll21BytesIsKeptWhole)
{
    const std::vector<uint8_t> name(21, 'u');
    FM_PAY_ORDER record;
    ASSERT_EQ(parse_pay_order(concat({item(0x6A, {1}), item(0x02, name)}), record), 0);
    // A name of exactly 21 characters is kept whole, and a 2-character name is not padded.
    EXPECT_EQ(fm_pay_order_object(record).payUser, std::string(21, 'u'));

    FM_PAY_ORDER shortName;
    ASSERT_EQ(parse_pay_order(concat({item(0x6A, {1}), item(0x02, {'a', 'b'})}), shortName), 0);
    EXPECT_EQ(fm_pay_order_object(shortName).payUser, "ab");
}

TEST(FMValueClasses, CardDescriptions)
{
    FMCardAppRecord record;
    record.tradeNo = 12;
    record.tradeDate = "20260131";
    record.tradeTime = "080910";
    record.tradeDevice = "000000000001";
    record.tradeType = 1;
    record.amount = 200;
    record.balance = -50;
    // A negative balance is printed as it stands, and the overdraft field shows 0.
    EXPECT_EQ(record.description(), "12:20260131 080910 终端:000000000001,交易类型:1,金额:200,余额:-50,透支:0");

    FMCardAppInfo info;
    info.cardAppNo = hex("10 00 0A FF");
    info.faceId = "U0001";
    info.balance = 1234;
    const std::string head = "卡应用序列号:10000AFF,卡面号:U0001,余额:1234\n";
    EXPECT_EQ(info.description(), head);
    // An engaged but empty record list adds only the label; each record added afterwards is
    // followed by a newline.
    info.records.emplace();
    EXPECT_EQ(info.description(), head + "交易记录:");
    info.records->push_back(record);
    info.records->push_back(record);
    EXPECT_EQ(info.description(), head + "交易记录:" + record.description() + "\n" + record.description() + "\n");
}

} // namespace
