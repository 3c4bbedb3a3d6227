#pragma once

#include <cstdint>

// The status words the simulated platform answers with (two bytes, sent high
// byte first; a refusal reads as four BCD digits).
namespace SimCardBusinessStatus {
constexpr uint16_t kDone = 0x9000;
constexpr uint16_t kBadFormat = 0x0002;
constexpr uint16_t kNoSuchCompany = 0x0019;
constexpr uint16_t kUserNotRegistered = 0x1000;
constexpr uint16_t kWrongPassword = 0x1001;
constexpr uint16_t kUserRegistered = 0x1007;
constexpr uint16_t kNotSignedIn = 0x1009;
constexpr uint16_t kUserLocked = 0x1011;
constexpr uint16_t kCardCloseFailed = 0x1022;
constexpr uint16_t kPersonalisationFailed = 0x1023;
constexpr uint16_t kCardInvalid = 0x1030;
constexpr uint16_t kCardPersonalised = 0x1040;
constexpr uint16_t kNoSuchOrder = 0x1101;
constexpr uint16_t kOrderUnpaid = 0x1102;
constexpr uint16_t kOrderFailed = 0x1107;
constexpr uint16_t kRefundApplied = 0x1108;
constexpr uint16_t kRefunded = 0x1109;
constexpr uint16_t kNotRefundable = 0x1112;
constexpr uint16_t kInvoiceTaken = 0x1114;
constexpr uint16_t kNoInvoice = 0x1115;
constexpr uint16_t kTradeSucceeded = 0x1204;
} // namespace SimCardBusinessStatus
