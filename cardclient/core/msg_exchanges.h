#pragma once

#include "cardclient/core/FM_BYTES.h"
#include "cardclient/core/FM_BYTE_FIELD.h"
#include "cardclient/core/FM_ISSUE_APPLY.h"
#include "cardclient/core/FM_LOGIN_RECORD.h"
#include "cardclient/core/FM_PASSWORD_PAIR.h"
#include "cardclient/core/FM_PAY_APPLY.h"
#include "cardclient/core/FM_RECHARGE.h"
#include "cardclient/core/FM_UNSOLVED.h"
#include "cardclient/core/FM_USER_INFO.h"

#include <cstdint>
#include <span>
#include <string>

// The per-message exchanges: each builds its request, runs it as one
// transaction with the given receive time-out and hands back the part of the
// reply its caller needs. They return the first failure of building, the
// transaction or the search for that part.

// The value of the reply's order item (0x60).
int send_order_apply_msg(const FM_ISSUE_APPLY &apply, FM_BYTES &order, int timeoutMs);
int send_pay_apply_msg(const FM_PAY_APPLY &apply, FM_BYTES &order, int timeoutMs);
int send_order_query_msg(uint8_t kind, std::span<const uint8_t> number, FM_BYTES &order, int timeoutMs);
// The value of the list item for the kind: 0x61 main, 0x1B business, 0x64 pay orders.
int send_order_list_query_msg(uint8_t kind, uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType,
                              uint8_t businessOrderType, FM_BYTES &list, int timeoutMs);
int send_refund_apply_msg(std::span<const uint8_t> number, int timeoutMs);
// The reply's content.
int send_invoice_token_msg(std::span<const uint8_t> number, FM_BYTES &content, int timeoutMs);
int send_apply_issue_msg(uint8_t handleFlag, std::span<const uint8_t> seid, std::span<const uint8_t> aid,
                         std::span<const uint8_t, 8> orderNo, std::span<const uint8_t> patch, FM_BYTES &content,
                         int timeoutMs);
int send_app_maintenance_msg(uint8_t flag, std::span<const uint8_t> seid, const std::string &deviceModule,
                             uint8_t cardAppType, std::span<const uint8_t> checkData, FM_BYTES &content,
                             int timeoutMs);
int send_recharge_msg(const FM_RECHARGE &recharge, int timeoutMs);
int send_unsolved_order_msg(const FM_UNSOLVED &unsolved, FM_BYTES &content, int timeoutMs);
int send_feedback_msg(const std::string &title, uint8_t infoType, const std::string &osVersion,
                      const std::string &modelNumber, const std::string &basebandVersion,
                      const std::string &appVersion, const std::string &content, int timeoutMs);
// Operation 5 registers, 4 changes the user.
int send_user_msg(int operation, const FM_USER_INFO &user, int timeoutMs);
int send_modify_pwd_msg(int operation, const std::string &userName, const FM_PASSWORD_PAIR &pair, int timeoutMs);
// The reply's content, also when the platform refused the login.
int send_login_msg(int operation, const FM_LOGIN_RECORD &record, FM_BYTES &content, int timeoutMs);
int send_info_query_msg(int operation, bool flag, const std::string &userName, FM_BYTES &content, int timeoutMs);
