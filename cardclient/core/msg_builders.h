#pragma once

#include "cardclient/core/FM_BYTES.h"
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

// The builders of the requests to the card platform: each writes the 2-byte
// code and its items, in the order the platform reads them, into `out` and
// returns 0 or an FM_ERROR code; nothing is written on failure. An item
// marked "if given" is left out when its value is empty.

// Operations 0 and 3 build 10 01, 1 15 01, 2 15 11, 4 10 11 (user change) and
// 5 10 02 (registration, with the company code).
int get_user_msg(int operation, const FM_USER_INFO &user, FM_BYTES &out);
// 10 31; operation 2 adds the company code.
int get_modify_pwd_msg(int operation, const std::string &userName, const FM_PASSWORD_PAIR &pair, FM_BYTES &out);
// Form 0: 10 21 for operation 1, else 10 22 with the company code. Form 1: 15 91.
int get_login_msg(int operation, int form, const FM_LOGIN_RECORD &record, FM_BYTES &out);
// Without flag 15 51; with flag 10 51 for operation 1, else 10 52 with the company code.
int get_info_query_msg(int operation, bool flag, const std::string &userName, FM_BYTES &out);
// Form 1: 11 42 with the order source; other forms 11 43.
int get_order_apply_msg(int form, const FM_ISSUE_APPLY &apply, FM_BYTES &out);
int get_order_query_msg(uint8_t kind, std::span<const uint8_t> number, FM_BYTES &out);
int get_invoice_token_msg(std::span<const uint8_t> number, FM_BYTES &out);
int get_refund_apply_msg(std::span<const uint8_t> number, FM_BYTES &out);
int get_apply_issue_msg(uint8_t handleFlag, std::span<const uint8_t> seid, std::span<const uint8_t> aid,
                        std::span<const uint8_t, 8> orderNo, std::span<const uint8_t> patch, FM_BYTES &out);
int get_app_maintenance_msg(uint8_t flag, std::span<const uint8_t> seid, const std::string &deviceModule,
                            uint8_t cardAppType, std::span<const uint8_t> checkData, FM_BYTES &out);
// Form 1: 11 32; other forms 11 33. The page end (start index plus 10) goes
// in one byte, so the start index must be a multiple of 10 from 0 to 240.
int get_order_list_query_msg(int form, uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType, uint8_t kind,
                             uint8_t businessOrderType, const std::string &cardAppNo, std::span<const uint8_t> seid,
                             FM_BYTES &out);
// Form 1: 11 12 with the order source; other forms 11 13.
int get_pay_apply_msg(int form, const FM_PAY_APPLY &apply, FM_BYTES &out);
int get_recharge_msg(const FM_RECHARGE &recharge, FM_BYTES &out);
int get_unsolved_order_msg(const FM_UNSOLVED &unsolved, FM_BYTES &out);
// An info type of 0xFF leaves its item out.
int get_feedback_msg(const std::string &title, uint8_t infoType, const std::string &osVersion,
                     const std::string &modelNumber, const std::string &basebandVersion,
                     const std::string &appVersion, const std::string &content, FM_BYTES &out);
