// The simulated platform's order messages: pay and card-opening orders,
// queries by number, lists by kind with a state filter and pages of ten,
// refunds and invoice tokens. All of them are a signed-in user's.

#include "sim/cardplatform/SimCardModules.h"
#include "sim/cardplatform/business/SimActivationCode.h"
#include "sim/cardplatform/business/SimCardBusiness.h"
#include "sim/cardplatform/business/SimCardBusinessStatus.h"
#include "sim/cardplatform/business/SimCardItems.h"
#include "sim/cardplatform/business/SimCardOrderItems.h"

#include "cardclient/core/FM_MSG.h"
#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/tlv.h"

#include <algorithm>
#include <random>

namespace {

using namespace SimCardItems;
namespace Status = SimCardBusinessStatus;
using Bytes = std::vector<uint8_t>;

// Lists are paged by ten, and the terminal sends the index just past the page it wants, so 10 asks
// for the first page and 20 for the second.
constexpr size_t kPageSize = 10;
// Order kinds as sent in FM_TAG_ORDER_KIND. listOrders treats any kind other than 1 or 2 as pay
// orders, while queryOrder refuses such a kind.
constexpr uint8_t kMainOrders = 1;
constexpr uint8_t kBusinessOrders = 2;
constexpr uint8_t kPayOrders = 3;
// The items of a card-opening order's group (0xB4).
constexpr uint8_t kGroupAmount = 0x01;
constexpr uint8_t kGroupMode = 0x02;
constexpr uint8_t kGroupSeid = 0x03;
constexpr uint8_t kGroupDeviceModule = 0x05;

SimCardReply orderReply(const Bytes &value)
{
    // Every order-query reply wraps its value in the main order item tag, whatever the order kind.
    return SimCardReply::done(item(FM_TAG_MAIN_ORDER_ITEM, value));
}

SimCardReply applyPay(SimCardBusiness &business, SimCardCall &call)
{
    const auto amount = call.item(FM_TAG_AMOUNT);
    const auto channel = byte(call, FM_TAG_PAY_CHANNEL);
    const auto cardAppType = byte(call, FM_TAG_CARD_APP_TYPE);
    // The amount must be exactly four bytes, read high byte first. The card application number and
    // IO type are optional, and an IO type of 0 is later left out of business order items.
    if (!amount || amount->size() != 4 || !channel || !cardAppType)
        return SimCardReply::refused(Status::kBadFormat);
    const auto &main = business.orders.applyPay(business.userOf(call), bigEndian(*amount), *channel, *cardAppType,
                                                text(call, FM_TAG_CARD_APP_NO),
                                                byte(call, FM_TAG_CARD_IO_TYPE).value_or(0), business.now());
    return orderReply(SimCardOrderItems::mainOrder(main));
}

std::span<const uint8_t> groupItem(std::span<const uint8_t> group, uint8_t tag)
{
    std::span<const uint8_t> value;
    // value starts empty, so an item that tlv_find_view does not fill reads as an empty span and
    // fails applyIssue's size checks.
    tlv_find_view(group, tag, &value);
    return value;
}

SimCardReply applyIssue(SimCardBusiness &business, SimCardCall &call)
{
    // An absent check data item is refused as an invalid card before the group is read, so it
    // never shows as a format error.
    if (bytes(call, FM_TAG_CHECK_DATA).empty())
        return SimCardReply::refused(Status::kCardInvalid);
    const Bytes group = bytes(call, FM_TAG_EXTENSION);
    const auto cardAppType = byte(call, FM_TAG_CARD_APP_TYPE);
    const auto amount = groupItem(group, kGroupAmount);
    const auto mode = groupItem(group, kGroupMode);
    const auto seid = groupItem(group, kGroupSeid);
    const auto module = groupItem(group, kGroupDeviceModule);
    // The group's amount must be four bytes and its mode one byte; the mode byte becomes the
    // order's pay channel.
    if (!cardAppType || amount.size() != 4 || mode.size() != 1 || seid.empty() || module.empty())
        return SimCardReply::refused(Status::kBadFormat);
    // Only the code the service host handed out for this card opens it.
    if (bytes(call, FM_TAG_CHECK_DATA) != simActivationCode(Bytes(seid.begin(), seid.end())))
        return SimCardReply::refused(Status::kCardInvalid);
    const auto &main = business.orders.applyIssue(business.userOf(call), bigEndian(amount), mode[0], *cardAppType,
                                                  Bytes(seid.begin(), seid.end()),
                                                  std::string(module.begin(), module.end()), business.now());
    return orderReply(SimCardOrderItems::mainOrder(main));
}

SimCardReply queryOrder(SimCardBusiness &business, SimCardCall &call)
{
    const std::string user = business.userOf(call);
    const Bytes number = bytes(call, FM_TAG_MAIN_ORDER_NO);
    // A missing kind reads as 0 and falls to the format refusal. A known kind with no match for
    // this user gives kNoSuchOrder instead.
    switch (byte(call, FM_TAG_ORDER_KIND).value_or(0)) {
    case kMainOrders:
        if (const auto *main = business.orders.mainOrder(user, number))
            return orderReply(SimCardOrderItems::mainOrder(*main));
        break;
    case kBusinessOrders:
        if (const auto [main, order] = business.orders.businessOrder(user, number); order)
            return orderReply(SimCardOrderItems::businessOrder(*main, *order));
        break;
    case kPayOrders:
        if (const auto [main, pay] = business.orders.payOrder(user, number); pay)
            return orderReply(SimCardOrderItems::payOrder(*main, *pay));
        break;
    default:
        return SimCardReply::refused(Status::kBadFormat);
    }
    return SimCardReply::refused(Status::kNoSuchOrder);
}

// The items of one page: those from pageEnd - 10 up to pageEnd.
template <class Orders, class ItemOf>
Bytes page(const Orders &orders, size_t pageEnd, uint8_t itemTag, ItemOf itemOf)
{
    Bytes list;
    // With pageEnd 20 and 14 orders, this takes indexes 10 to 13, and a page past the end gives an
    // empty list. listOrders ensures pageEnd is at least 10, so the subtraction cannot wrap.
    for (size_t i = pageEnd - kPageSize; i < orders.size() && i < pageEnd; ++i)
        put(list, itemTag, itemOf(orders[i]));
    return list;
}

SimCardReply listOrders(SimCardBusiness &business, SimCardCall &call)
{
    const auto state = byte(call, FM_TAG_STATE);
    const auto pageEnd = byte(call, FM_TAG_PAGE_END);
    const auto kind = byte(call, FM_TAG_ORDER_KIND);
    // A missing card application type filters as 0, and main or business orders match only when a
    // business order carries that exact type.
    const uint8_t cardAppType = byte(call, FM_TAG_CARD_APP_TYPE).value_or(0);
    // A page end under ten is refused before page() subtracts ten from it.
    if (!state || !pageEnd || !kind || *pageEnd < kPageSize)
        return SimCardReply::refused(Status::kBadFormat);
    const std::string user = business.userOf(call);
    if (*kind == kMainOrders) {
        const auto orders = business.orders.mainOrders(user, *state, cardAppType);
        return SimCardReply::done(item(FM_TAG_MAIN_ORDER_LIST,
                                       page(orders, *pageEnd, FM_TAG_MAIN_ORDER_ITEM,
                                            [](const auto *main) { return SimCardOrderItems::mainOrder(*main); })));
    }
    if (*kind == kBusinessOrders) {
        const auto orders =
            business.orders.businessOrders(user, *state, cardAppType, byte(call, FM_TAG_BUSINESS_ORDER_TYPE));
        return SimCardReply::done(item(FM_TAG_BUSINESS_ORDER_LIST,
                                       page(orders, *pageEnd, FM_TAG_BUSINESS_ORDER_ITEM, [](const auto &order) {
                                           return SimCardOrderItems::businessOrder(*order.first, *order.second);
                                       })));
    }
    // Any kind other than main or business orders lands here. Pay orders are filtered by state
    // only, not by card application type.
    const auto orders = business.orders.payOrders(user, *state);
    return SimCardReply::done(item(FM_TAG_PAY_ORDER_LIST, page(orders, *pageEnd, FM_TAG_PAY_ORDER_ITEM, [](const auto &pay) {
                                       return SimCardOrderItems::payOrder(*pay.first, *pay.second);
                                   })));
}

// Money taken and not loaded can be given back; anything else says why not.
SimCardReply refund(SimCardBusiness &business, SimCardCall &call)
{
    // The lookup is by this user's main order number only, so another user's number reads as no
    // such order.
    auto *main = business.orders.mainOrder(business.userOf(call), bytes(call, FM_TAG_MAIN_ORDER_NO));
    if (!main)
        return SimCardReply::refused(Status::kNoSuchOrder);
    switch (main->state) {
    case SimCardOrders::kPaid:
    case SimCardOrders::kFailed:
        // Moving the whole main order, with its business and pay orders, makes queries and lists
        // show one state for all of them.
        SimCardOrders::setAll(*main, SimCardOrders::kRefundApplied);
        return SimCardReply::done();
    case SimCardOrders::kUnpaid:
        return SimCardReply::refused(Status::kOrderUnpaid);
    case SimCardOrders::kRefundApplied:
        return SimCardReply::refused(Status::kRefundApplied);
    case SimCardOrders::kRefunded:
        return SimCardReply::refused(Status::kRefunded);
    default:
        // Succeeded and unknown orders fall here, along with any other state not listed.
        return SimCardReply::refused(Status::kNotRefundable);
    }
}

// One token per succeeded order: random bytes ending in a serial, so that no
// two are alike.
SimCardReply invoiceToken(SimCardBusiness &business, SimCardCall &call)
{
    auto *main = business.orders.mainOrder(business.userOf(call), bytes(call, FM_TAG_MAIN_ORDER_NO));
    if (!main)
        return SimCardReply::refused(Status::kNoSuchOrder);
    if (main->state != SimCardOrders::kSucceeded)
        return SimCardReply::refused(Status::kNoInvoice);
    // A second request for the same order is refused rather than given a new token.
    if (!main->invoiceToken.empty())
        return SimCardReply::refused(Status::kInvoiceTaken);
    std::random_device random;
    Bytes token(business.invoiceTokenSize);
    std::generate(token.begin(), token.end(), [&] { return static_cast<uint8_t>(random()); });
    // The serial belongs to the business and not to the order, so it counts across every user's
    // tokens.
    const uint64_t serial = ++business.invoiceSerial;
    // Writes the serial high byte first into the token's last eight bytes, over the random ones:
    // serial 258 ends the token with six zero bytes, then 0x01, 0x02. A token shorter than eight
    // bytes keeps only the serial's low bytes.
    for (size_t i = 0; i < std::min<size_t>(token.size(), sizeof serial); ++i)
        token[token.size() - 1 - i] = static_cast<uint8_t>(serial >> (8 * i));
    main->invoiceToken = token;
    for (auto &order : main->businessOrders)
        order.invoiceStatus = 1;
    return SimCardReply::done(item(FM_TAG_INVOICE_TOKEN, token));
}

// Runs at static initialisation and registers each handler under its message id, so
// SimCardBusiness can call it with the business state and the call.
const bool registered = SimCardModules::add([](CardPlatformSim &sim) {
    SimCardBusiness::add(sim, FM_MSG_PAY_APPLY_1112, true, applyPay);
    SimCardBusiness::add(sim, FM_MSG_ORDER_APPLY_1142, true, applyIssue);
    SimCardBusiness::add(sim, FM_MSG_ORDER_QUERY_1122, true, queryOrder);
    SimCardBusiness::add(sim, FM_MSG_ORDER_LIST_QUERY_1132, true, listOrders);
    SimCardBusiness::add(sim, FM_MSG_REFUND_APPLY_2122, true, refund);
    SimCardBusiness::add(sim, FM_MSG_INVOICE_TOKEN_3062, true, invoiceToken);
});

} // namespace
