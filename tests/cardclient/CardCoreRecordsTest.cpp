#include "tests/cardclient/CardOrderFixtures.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/record_parsers.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> mainOrderValue(const std::vector<uint8_t> &inner)
{
    return concat({item(0x69, hex("4D 4F 00 01")), item(0x13, hex("20 26 01 31")), item(0x14, hex("23 59 01")),
                   item(0x10, hex("00 00 27 10")), item(0x15, {3}), inner});
}

TEST(CardCoreInterface, MainOrderCarriesItsInnerLists)
{
    const auto value = mainOrderValue(concat({item(0x1B, concat({businessOrderItem(1), businessOrderItem(2, 3)})),
                                              item(0x64, payOrderItem(9))}));
    FM_MAIN_ORDER order;
    ASSERT_EQ(parse_main_order(value, order), 0);
    EXPECT_EQ(toVector(order.orderNo.bytes()), hex("4D 4F 00 01"));
    EXPECT_EQ(toVector(order.date), hex("20 26 01 31"));
    EXPECT_EQ(toVector(order.time), hex("23 59 01"));
    EXPECT_EQ(order.amount, 10000u);
    EXPECT_EQ(order.amountPresent, 1);
    EXPECT_EQ(order.state, 3);
    ASSERT_EQ(order.businessOrders.count(), 2);
    EXPECT_EQ(order.businessOrders.items[1].orderNo[7], 2);
    EXPECT_EQ(order.businessOrders.items[1].tradeState, 3);
    EXPECT_EQ(order.businessOrders.items[0].amount, 2000u);
    ASSERT_EQ(order.payOrders.count(), 1);
    EXPECT_EQ(toVector(order.payOrders.items[0].payOrderNo.bytes()), hex("B0 09"));
    EXPECT_EQ(order.payOrders.items[0].channel, 3);
}

TEST(CardCoreInterface, MainOrderInnerListFailures)
{
    const struct
    {
        const char *name;
        std::vector<uint8_t> inner;
        int result;
    } cases[] = {
        {"six business orders for room for five", item(0x1B, repeated(6, businessOrderWithDefaults)), FM_ERR_LIST_FULL},
        {"a business list without items", item(0x1B, item(0x15, {1})), FM_ERR_LIST_EMPTY},
        {"a stray byte after the items", item(0x1B, concat({businessOrderItem(1), hex("1A")})), FM_ERR_TLV_LENGTH},
        {"an item without its number", item(0x1B, item(0x1A, item(0x10, hex("00 00 00 01")))), FM_ERR_TLV_NOT_FOUND},
        {"six pay orders", item(0x64, repeated(6, payOrderItem)), FM_ERR_LIST_FULL},
        {"empty lists", concat({item(0x1B, {}), item(0x64, {})}), 0},
        {"no lists", {}, 0},
    };
    for (const auto &c : cases) {
        FM_MAIN_ORDER order;
        EXPECT_EQ(parse_main_order(mainOrderValue(c.inner), order), c.result) << c.name;
    }
}

TEST(CardCoreInterface, OrdersWithoutTheirNumberFail)
{
    FM_MAIN_ORDER main;
    EXPECT_EQ(parse_main_order(item(0x15, {1}), main), FM_ERR_TLV_NOT_FOUND);
    FM_BUSINESS_ORDER business;
    EXPECT_EQ(parse_business_order(item(0x11, filled(9, 1)), business), FM_ERR_TLV_LENGTH);
    FM_PAY_ORDER pay;
    EXPECT_EQ(parse_pay_order(item(0x69, {1}), pay), FM_ERR_TLV_NOT_FOUND);
}

TEST(CardCoreInterface, ListQueriesFillTheRoomTheCallerGave)
{
    FM_BUSINESS_ORDER_LIST eleven(10);
    EXPECT_EQ(parse_business_order_list(repeated(11, businessOrderWithDefaults), eleven), FM_ERR_LIST_FULL);
    ASSERT_EQ(eleven.count(), 10);
    EXPECT_EQ(eleven.items[9].orderNo[7], 10);

    FM_BUSINESS_ORDER_LIST ten(10);
    EXPECT_EQ(parse_business_order_list(repeated(10, businessOrderWithDefaults), ten), 0);
    EXPECT_EQ(ten.count(), 10);

    FM_BUSINESS_ORDER_LIST none(10);
    EXPECT_EQ(parse_business_order_list({}, none), 0);
    EXPECT_EQ(none.count(), 0);

    FM_BUSINESS_ORDER_LIST wrongItems(10);
    EXPECT_EQ(parse_business_order_list(payOrderItem(1), wrongItems), FM_ERR_LIST_EMPTY);

    // An empty item takes a slot and stays as made.
    FM_PAY_ORDER_LIST withEmpty(3);
    EXPECT_EQ(parse_pay_order_list(concat({item(0x63, {}), payOrderItem(2)}), withEmpty), 0);
    ASSERT_EQ(withEmpty.count(), 2);
    EXPECT_EQ(withEmpty.items[0].payOrderNo.length, 0);
    EXPECT_EQ(withEmpty.items[0].state, 0);
    EXPECT_EQ(withEmpty.items[1].state, 0xFF);

    FM_MAIN_ORDER_LIST mains(2);
    EXPECT_EQ(parse_main_order_list(concat({item(0x60, mainOrderValue({})), item(0x60, mainOrderValue({}))}), mains), 0);
    EXPECT_EQ(mains.count(), 2);
}

TEST(CardCoreInterface, AbsentFieldsKeepTheirFillValues)
{
    FM_BUSINESS_ORDER order;
    order.serialNo.assign(hex("01 02"));
    // A serial number longer than its field keeps the previous content.
    ASSERT_EQ(parse_business_order(concat({item(0x11, hex("01 02 03")), item(0x16, filled(257, 9)),
                                           item(0x0F, hex("31 32")), item(0x10, hex("00 01"))}),
                                   order),
              0);
    EXPECT_EQ(toVector(order.orderNo), hex("01 02 03 00 00 00 00 00"));
    EXPECT_EQ(toVector(order.date), hex("FF FF FF FF"));
    EXPECT_EQ(toVector(order.time), hex("FF FF FF"));
    EXPECT_EQ(order.tradeState, 0xFF);
    EXPECT_EQ(order.invoiceStatus, 0xFF);
    EXPECT_EQ(order.businessOrderType, 0xFF);
    EXPECT_EQ(order.cardIoType, 0xFF);
    EXPECT_EQ(order.cardAppType, 0xFF);
    EXPECT_EQ(order.amountPresent, 0);
    EXPECT_EQ(toVector(order.serialNo.bytes()), hex("01 02"));
    EXPECT_EQ(toVector(order.cardNo), concat({hex("31 32"), filled(19, 0)}));
}

TEST(CardCoreInterface, UserInformationFields)
{
    const auto reply = concat({item(0x01, {2}), item(0x04, {'a', '@', 'b'}), item(0x05, {'1', '3', '9'}),
                               item(0x06, {'W', 'u'}), item(0x07, {1}), item(0x08, {'3', '1', '0'})});
    FM_USER_INFO user;
    ASSERT_EQ(parse_user_info(reply, user), 0);
    EXPECT_EQ(user.userType, 2);
    EXPECT_EQ(user.mail, "a@b");
    EXPECT_EQ(user.phone, "139");
    EXPECT_EQ(user.realName, "Wu");
    EXPECT_EQ(user.certType, 1);
    EXPECT_EQ(user.certNo, "310");

    const struct
    {
        const char *name;
        std::vector<uint8_t> reply;
        int result;
        uint8_t certType;
    } cases[] = {
        {"no user type", item(0x04, {'a'}), FM_ERR_TLV_NOT_FOUND, 0},
        {"mail over 64", concat({item(0x01, {2}), item(0x04, filled(65, 'm'))}), FM_ERR_LIST_EMPTY, 0},
        {"phone of 20", concat({item(0x01, {2}), item(0x05, filled(20, '1'))}), 0, 0xFF},
        {"certificate number over 30", concat({item(0x01, {2}), item(0x08, filled(31, '1'))}), FM_ERR_LIST_EMPTY, 0},
        {"certificate type of two bytes", concat({item(0x01, {2}), item(0x07, {1, 2})}), 0, 0xFF},
    };
    for (const auto &c : cases) {
        FM_USER_INFO answer;
        EXPECT_EQ(parse_user_info(c.reply, answer), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(answer.certType, c.certType) << c.name;
        }
    }
}

} // namespace
