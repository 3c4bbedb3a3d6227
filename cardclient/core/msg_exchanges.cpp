/*
 * Turns each platform request into one session transaction: a send function builds its request
 * with the matching builder, hands the build result to transact, and either returns the reply's
 * content or picks one TLV item out of it. transact runs nothing when the build failed, takes the
 * transport and card reader from the session, and copies a Setup's channel, flag and application
 * number into a CSptccMsgTran before running it. A default Setup runs without the reader; card
 * operations use withReader on a channel.
 */
#include "cardclient/core/msg_exchanges.h"

#include "cardclient/core/CSptccMsgTran.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_SESSION.h"
#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/bytes_util.h"
#include "cardclient/core/debug_log.h"
#include "cardclient/core/msg_builders.h"
#include "cardclient/core/tlv.h"

#include <algorithm>
#include <array>

namespace {

// The channel for issue and maintenance; recharge and unsolved orders take their channel from
// their record.
constexpr int32_t kCardChannel = 1;
// Form 1 selects the 11 32 list query and, for applies, the 11 42 and 11 12 requests that carry
// the order source.
constexpr int kListQueryForm = 1;
constexpr int kApplyForm = 1;

void dump(const char *label, const FM_BYTES &bytes)
{
    debug_dump_msg(label, bytes.data(), bytes.length());
}

// How a request runs: without the card reader, or with it on an APDU
// channel, carrying the card application number a load's scripts need.
struct Setup
{
    // Only a request that talks to the card needs the reader; without it, channel, number and flag
    // are still copied but the transaction runs on the transport alone.
    bool withReader = false;
    int32_t channel = 0;
    std::array<uint8_t, kAppNumberLength> appNumber{};
    // Set to 1 only by the issue exchange; every other Setup leaves it 0.
    uint8_t flag = 0;
};

// Runs a built request as one transaction of the session; a failed build is
// returned as it is.
int transact(int built, const FM_BYTES &request, const Setup &setup, FM_BYTES &content, int timeoutMs)
{
    // Callers pass the builder's code straight in, so a failed build sends nothing and leaves the
    // reply untouched.
    if (built != 0)
        return built;
    FM_TRANSPORT *transport = session_transport();
    FM_READER *reader = session_reader();
    // A session with no transport, or no reader for a card request, counts as not signed in.
    if (!transport || (setup.withReader && !reader))
        return FM_ERR_NOT_SIGNED_IN;
    CSptccMsgTran transaction;
    transaction.channel = setup.channel;
    transaction.flag = setup.flag;
    // The whole array goes across, so a Setup without a number hands over zeros.
    std::copy(setup.appNumber.begin(), setup.appNumber.end(), transaction.appNumber);
    if (setup.withReader)
        return transaction.Transact(*transport, *reader, request, content, timeoutMs);
    return transaction.Transact(*transport, request, content, timeoutMs);
}

// For requests whose reply the caller does not need: no reader, and the content is dropped.
int transact(int built, const FM_BYTES &request, int timeoutMs)
{
    FM_BYTES ignored;
    return transact(built, request, Setup(), ignored, timeoutMs);
}

Setup withReader(int32_t channel)
{
    Setup setup;
    setup.withReader = true;
    setup.channel = channel;
    return setup;
}

// Copies the value of the reply's item with the tag into `value`.
int itemOf(const FM_BYTES &content, uint8_t tag, FM_BYTES &value)
{
    std::span<const uint8_t> found;
    // A failed search returns its code and leaves value as it was.
    if (const int result = tlv_find_view(content.bytes(), tag, &found))
        return result;
    // Cleared first so value holds only the found item, not what it held before.
    value.clear();
    value.assign(found.data(), static_cast<int32_t>(found.size()));
    return 0;
}

// Runs the request and keeps the value of one item of the reply.
int transactForItem(int built, const FM_BYTES &request, uint8_t tag, FM_BYTES &value, int timeoutMs)
{
    FM_BYTES content;
    if (const int result = transact(built, request, Setup(), content, timeoutMs))
        return result;
    return itemOf(content, tag, value);
}

// Kind 1 reads the main list and 2 the business list; any other kind, 3 included, reads the
// pay-order list, so an unknown kind is not refused here.
uint8_t listTagOf(uint8_t kind)
{
    switch (kind) {
    case 1:
        return FM_TAG_MAIN_ORDER_LIST;
    case 2:
        return FM_TAG_BUSINESS_ORDER_LIST;
    default:
        return FM_TAG_PAY_ORDER_LIST;
    }
}

} // namespace

int send_order_apply_msg(const FM_ISSUE_APPLY &apply, FM_BYTES &order, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_order_apply_msg(kApplyForm, apply, request);
    return transactForItem(built, request, FM_TAG_MAIN_ORDER_ITEM, order, timeoutMs);
}

int send_pay_apply_msg(const FM_PAY_APPLY &apply, FM_BYTES &order, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_pay_apply_msg(kApplyForm, apply, request);
    return transactForItem(built, request, FM_TAG_MAIN_ORDER_ITEM, order, timeoutMs);
}

int send_order_query_msg(uint8_t kind, std::span<const uint8_t> number, FM_BYTES &order, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_order_query_msg(kind, number, request);
    return transactForItem(built, request, FM_TAG_MAIN_ORDER_ITEM, order, timeoutMs);
}

int send_order_list_query_msg(uint8_t kind, uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType,
                              uint8_t businessOrderType, FM_BYTES &list, int timeoutMs)
{
    constexpr uint8_t kPayOrders = 3;
    FM_BYTES request;
    // The list query goes without a card application number or SEID: both are passed empty.
    const int built = get_order_list_query_msg(kListQueryForm, stateFilter, startIndex, cardAppType, kind,
                                               businessOrderType, std::string(), {}, request);
    // Only a built request is dumped, and only for pay orders.
    if (built == 0 && kind == kPayOrders)
        dump("Pay orders query datagram: ", request);
    FM_BYTES content;
    if (const int result = transact(built, request, Setup(), content, timeoutMs))
        return result;
    // The main-order reply is dumped even when empty; the pay-order reply only when it has
    // content.
    if (kind == 1)
        dump("Receive response: ", content);
    else if (kind == kPayOrders && content.length() > 0)
        dump("Pay orders response", content);
    return itemOf(content, listTagOf(kind), list);
}

int send_refund_apply_msg(std::span<const uint8_t> number, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_refund_apply_msg(number, request);
    // Only success or failure comes back; the refund reply itself is dropped.
    return transact(built, request, timeoutMs);
}

int send_invoice_token_msg(std::span<const uint8_t> number, FM_BYTES &content, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_invoice_token_msg(number, request);
    return transact(built, request, Setup(), content, timeoutMs);
}

int send_apply_issue_msg(uint8_t handleFlag, std::span<const uint8_t> seid, std::span<const uint8_t> aid,
                         std::span<const uint8_t, 8> orderNo, std::span<const uint8_t> patch, FM_BYTES &content,
                         int timeoutMs)
{
    FM_BYTES request;
    const int built = get_apply_issue_msg(handleFlag, seid, aid, orderNo, patch, request);
    Setup setup = withReader(kCardChannel);
    setup.flag = 1;
    return transact(built, request, setup, content, timeoutMs);
}

int send_app_maintenance_msg(uint8_t flag, std::span<const uint8_t> seid, const std::string &deviceModule,
                             uint8_t cardAppType, std::span<const uint8_t> checkData, FM_BYTES &content, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_app_maintenance_msg(flag, seid, deviceModule, cardAppType, checkData, request);
    return transact(built, request, withReader(kCardChannel), content, timeoutMs);
}

int send_recharge_msg(const FM_RECHARGE &recharge, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_recharge_msg(recharge, request);
    // The card scripts of a load need the card application number as bytes.
    Setup setup = withReader(recharge.channel);
    // The card application number's bytes are read as text for hex_to_bytes, which may fill up to
    // 32 bytes; at most the Setup's array length of them is kept, and a shorter result leaves the
    // tail zero.
    const std::string text(recharge.cardAppNo.bytes().begin(), recharge.cardAppNo.bytes().end());
    std::array<uint8_t, 32> number{};
    int32_t count = 0;
    // If decoding fails the number stays all zeros and the load is still sent.
    if (hex_to_bytes(text.c_str(), number.data(), static_cast<int32_t>(number.size()), &count) == 0)
        std::copy_n(number.begin(), std::min<size_t>(setup.appNumber.size(), static_cast<size_t>(count)),
                    setup.appNumber.begin());
    FM_BYTES ignored;
    return transact(built, request, setup, ignored, timeoutMs);
}

int send_unsolved_order_msg(const FM_UNSOLVED &unsolved, FM_BYTES &content, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_unsolved_order_msg(unsolved, request);
    if (built == 0)
        dump("Do unsolved message: ", request);
    // Unlike issue and maintenance, the channel comes from the unsolved-order record.
    return transact(built, request, withReader(unsolved.channel), content, timeoutMs);
}

int send_feedback_msg(const std::string &title, uint8_t infoType, const std::string &osVersion,
                      const std::string &modelNumber, const std::string &basebandVersion,
                      const std::string &appVersion, const std::string &content, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_feedback_msg(title, infoType, osVersion, modelNumber, basebandVersion, appVersion, content,
                                       request);
    if (built == 0)
        dump("Feedback Datagram:", request);
    return transact(built, request, timeoutMs);
}

int send_user_msg(int operation, const FM_USER_INFO &user, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_user_msg(operation, user, request);
    return transact(built, request, timeoutMs);
}

int send_modify_pwd_msg(int operation, const std::string &userName, const FM_PASSWORD_PAIR &pair, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_modify_pwd_msg(operation, userName, pair, request);
    if (built == 0)
        dump("ModifyPwd Datagram:", request);
    return transact(built, request, timeoutMs);
}

int send_login_msg(int operation, const FM_LOGIN_RECORD &record, FM_BYTES &content, int timeoutMs)
{
    constexpr int kLoginForm = 0;
    FM_BYTES request;
    const int built = get_login_msg(operation, kLoginForm, record, request);
    dump("LoginMsg Datagram:", request);
    return transact(built, request, Setup(), content, timeoutMs);
}

int send_info_query_msg(int operation, bool flag, const std::string &userName, FM_BYTES &content, int timeoutMs)
{
    FM_BYTES request;
    const int built = get_info_query_msg(operation, flag, userName, request);
    return transact(built, request, Setup(), content, timeoutMs);
}
