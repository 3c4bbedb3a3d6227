#pragma once

#include "cardclient/core/FM_BUSINESS_ORDER.h"
#include "cardclient/core/FM_BYTE_FIELD.h"
#include "cardclient/core/FM_ISSUE_APPLY.h"
#include "cardclient/core/FM_MAIN_ORDER.h"
#include "cardclient/core/FM_PASSWORD_PAIR.h"
#include "cardclient/core/FM_PAY_APPLY.h"
#include "cardclient/core/FM_PAY_ORDER.h"
#include "cardclient/core/FM_READER.h"
#include "cardclient/core/FM_RECHARGE.h"
#include "cardclient/core/FM_UNSOLVED.h"
#include "cardclient/core/FM_USER_INFO.h"

#include <cstdint>
#include <span>
#include <string>

// The card client's core: one flat set of entry points, each running one
// exchange with the card platform on the caller's thread. Every entry point
// returns 0, a negative FM_ERROR code (or -1 where said), or a positive
// refusal status of the platform (its two status bytes read big-endian).
//
// The session opens lazily: a call that finds none fails with
// FM_ERR_NOT_SIGNED_IN, the session is opened through nfcos_reconnect and the
// call is made once more; the user last signed in with nfcos_login is signed
// in again on the new session first, so the platform knows who asks. An ask
// that makes or changes something on the platform (a registration, an order,
// a load, a refund, an invoice token...) goes out once: it waits longer for
// its answer, and when that never comes after the ask went out whole, the
// session is dropped and FM_ERR_SOCKET_IO returned without a second ask (the
// platform may have carried it out). Nothing here is locked beyond the
// transport: the caller runs one operation at a time.

// Reader callbacks, registered by the facade; registering again replaces.
void nfcos_set_transmit_callback(FM_TRANSMIT_CALLBACK transmit);
void nfcos_set_connect_callback(FM_CONNECT_CALLBACK connect);
void nfcos_set_disconnect_callback(FM_DISCONNECT_CALLBACK disconnect);

// How long each exchange waits for each part of the reply (30 s unless set);
// an ask that changes something waits kWriteReplyWaitFactor times as long.
void nfcos_set_reply_timeout(int milliseconds);
constexpr int kWriteReplyWaitFactor = 4;

// Opens the session again when the code calls for it (error packets 3, 5 and
// 6, a socket failure, no session) and returns the opening's result; any
// other code comes back unchanged; -1 when no configuration file is set
// (config_set_file) or its path is 1024 characters or longer.
int nfcos_reconnect(int code);
// Signs out and closes the session; FM_ERR_NOT_SIGNED_IN when none is open.
int nfcos_logout();

// Users. Texts are UTF-8 bytes; an empty text is not sent.
int nfcos_register(uint8_t certType, const std::string &certNo, const std::string &userName,
                   const std::string &password, const std::string &mail, const std::string &phone,
                   const std::string &realName);
int nfcos_modify_user_info(uint8_t userType, uint8_t certType, const std::string &certNo, const std::string &userName,
                           const std::string &password, const std::string &mail, const std::string &phone,
                           const std::string &realName);
int nfcos_query_user_info(const std::string &userName, FM_USER_INFO &user);
// On a refusal the reply's failure count and lock time (0 when absent); on
// success both are left as they are.
int nfcos_login(const std::string &userName, const std::string &password, int32_t *failureNum, int32_t *lockTime);
int nfcos_modify_password(const std::string &userName, const FM_PASSWORD_PAIR &passwords);

// Orders.
int nfcos_apply_issue_order(const FM_ISSUE_APPLY &apply, FM_MAIN_ORDER &order);
int nfcos_apply_pay(const FM_PAY_APPLY &apply, FM_MAIN_ORDER &order);
int nfcos_query_main_order(std::span<const uint8_t> number, FM_MAIN_ORDER &order);
int nfcos_query_business_order(std::span<const uint8_t, 8> number, FM_BUSINESS_ORDER &order);
int nfcos_query_pay_order(std::span<const uint8_t> number, FM_PAY_ORDER &order);
// Pages of ten: the start index is a multiple of 10 from 0 to 240.
int nfcos_query_main_orders(uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType, FM_MAIN_ORDER_LIST &list);
int nfcos_query_business_orders(uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType,
                                uint8_t businessOrderType, FM_BUSINESS_ORDER_LIST &list);
int nfcos_query_pay_orders(uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType, FM_PAY_ORDER_LIST &list);
int nfcos_refund(std::span<const uint8_t> mainOrderNumber);
// The token is copied into `token` (room for `capacity` bytes); a reply
// without a token, or with one longer than the room, fails with the search's code.
int nfcos_get_invoice_token(std::span<const uint8_t> mainOrderNumber, uint8_t *token, int32_t *tokenLength,
                            int32_t capacity);

// Card operations: the card channel is opened before the exchange and closed
// after it, and the platform's card scripts run through the transmit callback.
int nfcos_do_issue(std::span<const uint8_t> seid, std::span<const uint8_t> aid, std::span<const uint8_t, 8> orderNo,
                   const FM_BYTE_FIELD &patch, uint8_t handleFlag);
int nfcos_delete_app(std::span<const uint8_t> seid, const std::string &deviceModule, uint8_t maintenanceFlag,
                     uint8_t cardAppType, std::span<const uint8_t> checkData, FM_BYTE_FIELD &extension);
int nfcos_recharge(const FM_RECHARGE &recharge);
int nfcos_do_unsolved_order(const FM_UNSOLVED &unsolved);

// An info type of 0xFF is left out.
int nfcos_terminal_feedback(const std::string &title, uint8_t infoType, const std::string &osVersion,
                            const std::string &modelNumber, const std::string &basebandVersion,
                            const std::string &appVersion, const std::string &content);
