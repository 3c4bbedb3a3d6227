#include "cardclient/core/nfcos.h"

#include "cardclient/FMEnumerations.h"
#include "cardclient/core/FM_CONFIG.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_READER.h"
#include "cardclient/core/FM_SESSION.h"
#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/FM_TRANSPORT.h"
#include "cardclient/FMBusinessException.h"
#include "cardclient/core/debug_log.h"
#include "cardclient/core/msg_exchanges.h"
#include "cardclient/core/record_parsers.h"
#include "cardclient/core/tlv.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int kDefaultReplyTimeoutMs = 30000;
constexpr size_t kConfigPathLimit = 1024;
constexpr size_t kUserNameMax = 20;
constexpr size_t kPasswordMax = 32;
constexpr size_t kCertNoMax = 30;
constexpr size_t kMailMax = 64;
constexpr size_t kPhoneMax = 20;
constexpr size_t kRealNameMax = 20;
constexpr uint8_t kRegisteredUserType = 2;
constexpr int kRegisterOperation = 5;
constexpr int kModifyUserOperation = 4;
constexpr int kLoginOperation = 2;
constexpr int kModifyPasswordOperation = 1;
constexpr int kInfoQueryOperation = 2;
constexpr int kServerPacketsThatReopen[] = {3, 5, 6};

int &replyTimeoutMs()
{
    static int milliseconds = kDefaultReplyTimeoutMs;
    return milliseconds;
}

// An ask that makes or changes something waits longer: its answer carries
// what the platform made once.
int writeReplyTimeoutMs()
{
    return replyTimeoutMs() * kWriteReplyWaitFactor;
}

bool lengthIn(size_t length, size_t min, size_t max)
{
    return length >= min && length <= max;
}

int sendLogin(const std::string &userName, const std::string &password, FM_BYTES &content)
{
    return send_login_msg(kLoginOperation, {userName, password, "", "", ""}, content, replyTimeoutMs());
}

// What an entry point's ask does on the platform.
enum class Ask {
    Read,   // reads: sent again after a reopening
    Write,  // makes or changes something: never sent again once it went out
    SignIn, // the login itself: sent again, with no sign-in before it
};

// Opens the session again for a failure that calls for it, then signs the
// last user in again on it (not for a login, which is that sign-in).
int reopen(int failure, Ask ask)
{
    if (const int reopened = nfcos_reconnect(failure))
        return reopened;
    const std::optional<FM_SESSION_USER> &user = session_user();
    if (ask == Ask::SignIn || !user)
        return 0;
    // A refusal is left to the ask itself, which the platform then answers.
    FM_BYTES ignored;
    const int signedIn = sendLogin(user->name, user->password, ignored);
    return signedIn < 0 ? signedIn : 0;
}

// Whether a failure of an ask that went out leaves its result unknown: no
// answer (a wait that ran out, a link that broke) or one that is not its own.
// An error packet is the platform's refusal of the packet: nothing was done.
bool resultUnknown(int failure)
{
    return failure == FM_ERR_SOCKET_IO || failure == FM_ERR_SESSION_MISMATCH;
}

// Calls the body; a failure that nfcos_reconnect can mend opens the session
// and calls it once more, whatever that second call returns. A write whose
// ask went out and got no answer is not sent again: the link, which may still
// bring that answer, is dropped and the failure returned.
template <class Body>
int withReconnect(Body body, Ask ask = Ask::Read)
{
    const uint64_t sentBefore = transport_sent_count();
    const int first = body();
    if (first == 0)
        return 0;
    if (ask == Ask::Write && transport_sent_count() != sentBefore && resultUnknown(first)) {
        trace_log("nfcos: ask went out and its answer never came (%d); not sent again", first);
        session_drop();
        return FM_ERR_SOCKET_IO;
    }
    if (const int reopened = reopen(first, ask))
        return reopened;
    // The platform expects this one retry after a lost session; it is traced
    // so a log shows why a call went out twice.
    trace_log("nfcos: call ended with %d; session reopened, calling once more", first);
    return body();
}

template <class Body>
int writeOnce(Body body)
{
    return withReconnect(body, Ask::Write);
}

// The parts of an entry point's body that every one shares: no session, no
// call; then the argument checks; then the exchange.
template <class Exchange>
int signedInBody(bool argumentsFit, Exchange exchange)
{
    if (!session_signed_in())
        return FM_ERR_NOT_SIGNED_IN;
    if (!argumentsFit)
        return FM_ERR_BAD_ARGUMENT;
    return exchange();
}

// Most bodies leave their argument checks to the message builders, which
// refuse before anything is sent.
template <class Exchange>
int signedIn(Exchange exchange)
{
    return signedInBody(true, exchange);
}

// A card operation: the card channel is open for the exchange, and a failure
// to close it outweighs the exchange's result.
template <class Exchange>
int withCardChannel(Exchange exchange)
{
    FM_READER *reader = session_reader();
    if (!reader)
        return FM_ERR_NOT_SIGNED_IN;
    if (const int opened = reader_open(*reader))
        return opened;
    const int result = exchange();
    if (const int closed = reader_close(*reader))
        return closed;
    return result;
}

bool userTextsFit(const std::string &certNo, const std::string &userName, const std::string &password,
                  const std::string &mail, const std::string &phone, const std::string &realName)
{
    return lengthIn(userName.size(), 1, kUserNameMax) && lengthIn(password.size(), 1, kPasswordMax)
        && certNo.size() <= kCertNoMax && mail.size() <= kMailMax && phone.size() <= kPhoneMax
        && realName.size() <= kRealNameMax;
}

FM_USER_INFO userOf(uint8_t userType, uint8_t certType, const std::string &certNo, const std::string &userName,
                    const std::string &password, const std::string &mail, const std::string &phone,
                    const std::string &realName)
{
    FM_USER_INFO user;
    user.userType = userType;
    user.userName = userName;
    user.password = password;
    user.mail = mail;
    user.phone = phone;
    user.realName = realName;
    user.certType = certType;
    user.certNo = certNo;
    return user;
}

// One order of a single-order reply, parsed by the given reader.
template <class Record, class Parse>
int queryOrder(uint8_t kind, std::span<const uint8_t> number, Record &order, Parse parse)
{
    return withReconnect([&] {
        return signedIn([&] {
            FM_BYTES value;
            if (const int result = send_order_query_msg(kind, number, value, replyTimeoutMs()))
                return result;
            order = Record();
            return parse(value.bytes(), order);
        });
    });
}

// One page of a list query. The list starts empty on every attempt.
template <class List, class Parse>
int queryList(uint8_t kind, uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType, uint8_t businessOrderType,
              List &list, Parse parse)
{
    return withReconnect([&] {
        return signedIn([&] {
            list.items.clear();
            FM_BYTES value;
            if (const int result = send_order_list_query_msg(kind, stateFilter, startIndex, cardAppType,
                                                             businessOrderType, value, replyTimeoutMs()))
                return result;
            return parse(value.bytes(), list);
        });
    });
}

} // namespace

// The app reads this id as "the ask went out and its answer never came".
static_assert(FM_ERR_SOCKET_IO == FMBusinessException::kNoAnswerErrorId);

void nfcos_set_transmit_callback(FM_TRANSMIT_CALLBACK transmit)
{
    reader_set_transmit_callback(transmit);
}

void nfcos_set_connect_callback(FM_CONNECT_CALLBACK connect)
{
    reader_set_connect_callback(connect);
}

void nfcos_set_disconnect_callback(FM_DISCONNECT_CALLBACK disconnect)
{
    reader_set_disconnect_callback(disconnect);
}

void nfcos_set_reply_timeout(int milliseconds)
{
    replyTimeoutMs() = milliseconds;
}

int nfcos_reconnect(int code)
{
    const std::string &path = config_file();
    if (path.empty() || path.size() >= kConfigPathLimit)
        return -1;
    const bool reopens = code == FM_ERR_SOCKET_IO || code == FM_ERR_NOT_SIGNED_IN
        || std::any_of(std::begin(kServerPacketsThatReopen), std::end(kServerPacketsThatReopen),
                       [code](int n) { return code == fm_err_server_packet(n); });
    if (!reopens)
        return code;
    const std::array<uint8_t, 32> terminalData{};
    const std::array<uint8_t, 3> secondField = {0x02, 0x01, 0x02};
    return session_open(path.c_str(), nullptr, terminalData.data(), static_cast<int32_t>(terminalData.size()), nullptr,
                        0, secondField.data(), static_cast<int32_t>(secondField.size()), nullptr);
}

int nfcos_logout()
{
    return session_close();
}

int nfcos_register(uint8_t certType, const std::string &certNo, const std::string &userName,
                   const std::string &password, const std::string &mail, const std::string &phone,
                   const std::string &realName)
{
    const FM_USER_INFO user = userOf(kRegisteredUserType, certType, certNo, userName, password, mail, phone, realName);
    return writeOnce([&] {
        return signedInBody(userTextsFit(certNo, userName, password, mail, phone, realName),
                            [&] { return send_user_msg(kRegisterOperation, user, writeReplyTimeoutMs()); });
    });
}

int nfcos_modify_user_info(uint8_t userType, uint8_t certType, const std::string &certNo, const std::string &userName,
                           const std::string &password, const std::string &mail, const std::string &phone,
                           const std::string &realName)
{
    const FM_USER_INFO user = userOf(userType, certType, certNo, userName, password, mail, phone, realName);
    return writeOnce([&] {
        return signedInBody(userTextsFit(certNo, userName, password, mail, phone, realName),
                            [&] { return send_user_msg(kModifyUserOperation, user, writeReplyTimeoutMs()); });
    });
}

int nfcos_query_user_info(const std::string &userName, FM_USER_INFO &user)
{
    return withReconnect([&] {
        return signedIn([&] {
            FM_BYTES content;
            if (const int result = send_info_query_msg(kInfoQueryOperation, true, userName, content, replyTimeoutMs()))
                return result;
            user = FM_USER_INFO();
            return parse_user_info(content.bytes(), user);
        });
    });
}

int nfcos_login(const std::string &userName, const std::string &password, int32_t *failureNum, int32_t *lockTime)
{
    const int result = withReconnect(
        [&] {
            return signedInBody(lengthIn(userName.size(), 1, kUserNameMax) && lengthIn(password.size(), 1, kPasswordMax),
                                [&] {
                                    FM_BYTES content;
                                    const int result = sendLogin(userName, password, content);
                                    if (result != 0) {
                                        if (failureNum)
                                            *failureNum = parse_byte_or_zero(content.bytes(), FM_TAG_FAILURE_NUM);
                                        if (lockTime)
                                            *lockTime = parse_byte_or_zero(content.bytes(), FM_TAG_USER_LOCK_TIME);
                                    }
                                    return result;
                                });
        },
        Ask::SignIn);
    if (result == 0)
        session_set_user(FM_SESSION_USER{userName, password});
    return result;
}

int nfcos_modify_password(const std::string &userName, const FM_PASSWORD_PAIR &passwords)
{
    return writeOnce([&] {
        return signedIn([&] {
            return send_modify_pwd_msg(kModifyPasswordOperation, userName, passwords, writeReplyTimeoutMs());
        });
    });
}

int nfcos_apply_issue_order(const FM_ISSUE_APPLY &apply, FM_MAIN_ORDER &order)
{
    return writeOnce([&] {
        return signedIn([&] {
            FM_BYTES value;
            if (const int result = send_order_apply_msg(apply, value, writeReplyTimeoutMs()))
                return result;
            order = FM_MAIN_ORDER();
            return parse_main_order(value.bytes(), order);
        });
    });
}

int nfcos_apply_pay(const FM_PAY_APPLY &apply, FM_MAIN_ORDER &order)
{
    return writeOnce([&] {
        return signedIn([&] {
            FM_BYTES value;
            if (const int result = send_pay_apply_msg(apply, value, writeReplyTimeoutMs()))
                return result;
            order = FM_MAIN_ORDER();
            return parse_main_order(value.bytes(), order);
        });
    });
}

int nfcos_query_main_order(std::span<const uint8_t> number, FM_MAIN_ORDER &order)
{
    return queryOrder(FMOrderKindMain, number, order, parse_main_order);
}

int nfcos_query_business_order(std::span<const uint8_t, 8> number, FM_BUSINESS_ORDER &order)
{
    return queryOrder(FMOrderKindBusiness, number, order, parse_business_order);
}

int nfcos_query_pay_order(std::span<const uint8_t> number, FM_PAY_ORDER &order)
{
    return queryOrder(FMOrderKindPay, number, order, parse_pay_order);
}

int nfcos_query_main_orders(uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType, FM_MAIN_ORDER_LIST &list)
{
    return queryList(FMOrderKindMain, stateFilter, startIndex, cardAppType, 0, list, parse_main_order_list);
}

int nfcos_query_business_orders(uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType,
                                uint8_t businessOrderType, FM_BUSINESS_ORDER_LIST &list)
{
    return queryList(FMOrderKindBusiness, stateFilter, startIndex, cardAppType, businessOrderType, list,
                     parse_business_order_list);
}

int nfcos_query_pay_orders(uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType, FM_PAY_ORDER_LIST &list)
{
    return queryList(FMOrderKindPay, stateFilter, startIndex, cardAppType, 0, list, parse_pay_order_list);
}

int nfcos_refund(std::span<const uint8_t> mainOrderNumber)
{
    return writeOnce([&] {
        return signedIn([&] { return send_refund_apply_msg(mainOrderNumber, writeReplyTimeoutMs()); });
    });
}

int nfcos_get_invoice_token(std::span<const uint8_t> mainOrderNumber, uint8_t *token, int32_t *tokenLength,
                            int32_t capacity)
{
    return writeOnce([&] {
        return signedInBody(token && tokenLength, [&] {
            *tokenLength = 0;
            FM_BYTES content;
            if (const int result = send_invoice_token_msg(mainOrderNumber, content, writeReplyTimeoutMs()))
                return result;
            // A reply without a token, or with one that does not fit, is a
            // failure, never an empty token.
            return tlv_find(content.data(), content.length(), FM_TAG_INVOICE_TOKEN, tokenLength, token, nullptr,
                            capacity);
        });
    });
}

int nfcos_do_issue(std::span<const uint8_t> seid, std::span<const uint8_t> aid, std::span<const uint8_t, 8> orderNo,
                   const FM_BYTE_FIELD &patch, uint8_t handleFlag)
{
    return writeOnce([&] {
        return signedIn([&] {
            return withCardChannel([&] {
                FM_BYTES content;
                return send_apply_issue_msg(handleFlag, seid, aid, orderNo, patch.bytes(), content, writeReplyTimeoutMs());
            });
        });
    });
}

int nfcos_delete_app(std::span<const uint8_t> seid, const std::string &deviceModule, uint8_t maintenanceFlag,
                     uint8_t cardAppType, std::span<const uint8_t> checkData, FM_BYTE_FIELD &extension)
{
    return writeOnce([&] {
        return signedIn([&] {
            FM_BYTES content;
            const int result = withCardChannel([&] {
                return send_app_maintenance_msg(maintenanceFlag, seid, deviceModule, cardAppType, checkData, content,
                                                writeReplyTimeoutMs());
            });
            if (result != 0)
                return result;
            std::span<const uint8_t> value;
            if (const int found = tlv_find_view(content.bytes(), FM_TAG_EXTENSION, &value))
                return found;
            return extension.assign(value) ? 0 : int(FM_ERR_TLV_LENGTH);
        });
    });
}

int nfcos_recharge(const FM_RECHARGE &recharge)
{
    return writeOnce([&] {
        return signedIn([&] {
            return withCardChannel([&] { return send_recharge_msg(recharge, writeReplyTimeoutMs()); });
        });
    });
}

int nfcos_do_unsolved_order(const FM_UNSOLVED &unsolved)
{
    return writeOnce([&] {
        return signedIn([&] {
            return withCardChannel([&] {
                FM_BYTES content;
                return send_unsolved_order_msg(unsolved, content, writeReplyTimeoutMs());
            });
        });
    });
}

int nfcos_terminal_feedback(const std::string &title, uint8_t infoType, const std::string &osVersion,
                            const std::string &modelNumber, const std::string &basebandVersion,
                            const std::string &appVersion, const std::string &content)
{
    return writeOnce([&] {
        return signedIn([&] {
            return send_feedback_msg(title, infoType, osVersion, modelNumber, basebandVersion, appVersion, content,
                                     writeReplyTimeoutMs());
        });
    });
}
