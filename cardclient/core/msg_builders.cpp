/*
 * Builds the request messages the client sends. Each builder checks its arguments, fetches any
 * company code or order source from the message configuration, then writes a 2-byte code followed
 * by TLV items through MsgWriter and hands the bytes to the caller's FM_BYTES. Failed checks
 * return FM_ERR_BAD_ARGUMENT or, for user and login fields, FM_ERR_BAD_RESPONSE; configuration and
 * encoding errors are passed back as they come. Some builders dump the finished message through
 * debug_dump_msg, which masks password items. Items go out in the order each builder writes them.
 */
#include "cardclient/core/msg_builders.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_MSG.h"
#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/bytes_util.h"
#include "cardclient/core/debug_log.h"
#include "cardclient/core/msg_config.h"
#include "cardclient/core/tlv.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr size_t kUserNameMax = 20;
constexpr size_t kLoginPasswordMax = 255;
constexpr size_t kUserFieldLimit = 65536;
constexpr size_t kUserExtraMax = 20;
constexpr size_t kListTextMax = 253;
constexpr size_t kIssueFieldMax = 65535;
constexpr size_t kAidMax = 255;
constexpr int32_t kPageSize = 10;
constexpr int32_t kPageEndMax = 255;
constexpr size_t kPasswordPairSize = 68;
constexpr size_t kFeedbackOsMax = 12;
constexpr size_t kFeedbackModelMax = 31;
constexpr size_t kFeedbackBasebandMax = 61;
constexpr size_t kFeedbackAppVersionMax = 21;

// Views the string's bytes without copying, so the view lasts only as long as the string.
std::span<const uint8_t> bytesOf(const std::string &text)
{
    return {reinterpret_cast<const uint8_t *>(text.data()), text.size()};
}

// Most significant byte first: 1000 (0x3E8) gives 00 00 03 E8.
std::array<uint8_t, 4> bigEndian(uint32_t value)
{
    std::array<uint8_t, 4> bytes;
    u32_to_bytes(value, bytes.data(), 4, true);
    return bytes;
}

// Writes a message: the code, then items; the first encoding failure sticks.
class MsgWriter
{
public:
    // The 2-byte code leads the message, high byte first, ahead of every item.
    explicit MsgWriter(uint16_t code)
    {
        m_bytes.push_back(static_cast<uint8_t>(code >> 8));
        m_bytes.push_back(static_cast<uint8_t>(code & 0xFF));
    }

    void item(uint8_t tag, std::span<const uint8_t> value)
    {
        // After a failure later items are skipped, so finish reports the first error and never
        // hands over a half-built message.
        if (m_result == 0)
            m_result = tlv_encode(tag, value, m_bytes);
    }
    void itemIfGiven(uint8_t tag, std::span<const uint8_t> value)
    {
        // An empty value is left out entirely instead of being sent as a zero-length item.
        if (!value.empty())
            item(tag, value);
    }
    void text(uint8_t tag, const std::string &value) { item(tag, bytesOf(value)); }
    void textIfGiven(uint8_t tag, const std::string &value) { itemIfGiven(tag, bytesOf(value)); }
    void byte(uint8_t tag, uint8_t value) { item(tag, std::span<const uint8_t>(&value, 1)); }
    void word(uint8_t tag, uint32_t value) { item(tag, bigEndian(value)); }

    // Hands the message over, dumped under the label when one is given.
    int finish(FM_BYTES &out, const char *dumpLabel = nullptr)
    {
        // On error the caller's buffer is left as it was.
        if (m_result != 0)
            return m_result;
        if (dumpLabel)
            debug_dump_msg(dumpLabel, m_bytes.data(), static_cast<int32_t>(m_bytes.size()));
        out.clear();
        out.assign(m_bytes.data(), static_cast<int32_t>(m_bytes.size()));
        return 0;
    }

private:
    std::vector<uint8_t> m_bytes;
    int m_result = 0;
};

bool lengthIn(size_t length, size_t min, size_t max)
{
    return length >= min && length <= max;
}

// Operations 0 and 3 fall to the default code.
uint16_t userMsgCode(int operation)
{
    switch (operation) {
    case 1:
        return FM_MSG_USER_1501;
    case 2:
        return FM_MSG_USER_1511;
    case 4:
        return FM_MSG_USER_MODIFY_1011;
    case 5:
        return FM_MSG_USER_REGISTER_1002;
    default:
        return FM_MSG_USER_1001;
    }
}

bool userFieldsFit(const FM_USER_INFO &user)
{
    // Each of these texts must stay below 65536 bytes and the extra text at most 20. The name and
    // password must be given; mail, phone and the rest may be empty.
    for (const std::string *text : {&user.userName, &user.password, &user.mail, &user.phone, &user.realName, &user.certNo}) {
        if (text->size() >= kUserFieldLimit)
            return false;
    }
    return !user.userName.empty() && !user.password.empty() && user.extra.size() <= kUserExtraMax;
}

// The password pair's block: 03, length, old; 03, length, new; zeros to 68.
std::vector<uint8_t> passwordPairBlock(const FM_PASSWORD_PAIR &pair)
{
    std::vector<uint8_t> block;
    for (const std::string *password : {&pair.oldPassword, &pair.newPassword}) {
        block.push_back(FM_TAG_PASSWORD);
        // The length travels in one byte.
        block.push_back(static_cast<uint8_t>(password->size()));
        block.insert(block.end(), password->begin(), password->end());
    }
    // Zeros fill the block to 68 bytes: old and new passwords of 5 and 6 bytes take 2+5+2+6 = 15
    // bytes, leaving 53 zero bytes.
    block.resize(kPasswordPairSize, 0);
    return block;
}

// Shared by the order query, invoice token and refund messages, which differ only in code, dump
// label and the optional kind.
int orderNumberMsg(uint16_t code, std::span<const uint8_t> number, FM_BYTES &out, const char *label,
                   std::optional<uint8_t> kind = std::nullopt)
{
    // An empty order number is refused before anything is written.
    if (number.empty())
        return FM_ERR_BAD_ARGUMENT;
    MsgWriter msg(code);
    // When given, the kind goes ahead of the order number.
    if (kind)
        msg.byte(FM_TAG_ORDER_KIND, *kind);
    msg.item(FM_TAG_MAIN_ORDER_NO, number);
    return msg.finish(out, label);
}

} // namespace

int get_user_msg(int operation, const FM_USER_INFO &user, FM_BYTES &out)
{
    if (operation < 0 || operation > 5)
        return FM_ERR_BAD_ARGUMENT;
    std::vector<uint8_t> companyCode;
    // The company code is fetched before the fields are checked, so for operation 5 a
    // configuration error is returned even when the user fields would not fit.
    if (operation == 5) {
        if (const int result = msg_company_code(companyCode))
            return result;
    }
    if (!userFieldsFit(user))
        return FM_ERR_BAD_RESPONSE;
    MsgWriter msg(userMsgCode(operation));
    msg.byte(FM_TAG_USER_TYPE, user.userType);
    msg.text(FM_TAG_USER_NAME, user.userName);
    msg.text(FM_TAG_PASSWORD, user.password);
    msg.textIfGiven(FM_TAG_MAIL, user.mail);
    msg.textIfGiven(FM_TAG_PHONE, user.phone);
    msg.textIfGiven(FM_TAG_USER_EXTRA, user.extra);
    if (operation == 5)
        msg.item(FM_TAG_COMPANY_CODE, companyCode);
    msg.textIfGiven(FM_TAG_REAL_NAME, user.realName);
    // Certificate number and type go together, and only when the number is given; the type is
    // never sent alone.
    if (!user.certNo.empty()) {
        msg.text(FM_TAG_CERT_NO, user.certNo);
        msg.byte(FM_TAG_CERT_TYPE, user.certType);
    }
    return msg.finish(out);
}

int get_modify_pwd_msg(int operation, const std::string &userName, const FM_PASSWORD_PAIR &pair, FM_BYTES &out)
{
    std::vector<uint8_t> companyCode;
    // Only operation 2 adds the company code, after the password pair.
    if (operation == 2) {
        if (const int result = msg_company_code(companyCode))
            return result;
    }
    if (!lengthIn(userName.size(), 1, kUserNameMax) || !lengthIn(pair.oldPassword.size(), 1, FM_PASSWORD_PAIR::kRoom)
        || !lengthIn(pair.newPassword.size(), 1, FM_PASSWORD_PAIR::kRoom))
        return FM_ERR_BAD_ARGUMENT;
    MsgWriter msg(FM_MSG_MODIFY_PWD_1031);
    msg.text(FM_TAG_USER_NAME, userName);
    msg.item(FM_TAG_PASSWORD_PAIR, passwordPairBlock(pair));
    if (operation == 2)
        msg.item(FM_TAG_COMPANY_CODE, companyCode);
    return msg.finish(out);
}

int get_login_msg(int operation, int form, const FM_LOGIN_RECORD &record, FM_BYTES &out)
{
    constexpr uint8_t kFormOneFirstTag = 0x4A;
    constexpr uint8_t kFormOneSecondTag = 0x4B;
    constexpr uint8_t kFormOneOptionalTag = 0x4D;
    // Form 1 ignores the operation and sends its two names, the optional third text and the
    // password under its own tags. Any form other than 0 and 1 is refused.
    if (form == 1) {
        if (!lengthIn(record.formOneFirst.size(), 1, kUserNameMax) || !lengthIn(record.formOneSecond.size(), 1, kUserNameMax)
            || !lengthIn(record.password.size(), 1, kLoginPasswordMax))
            return FM_ERR_BAD_RESPONSE;
        MsgWriter msg(FM_MSG_LOGIN_1591);
        msg.text(kFormOneFirstTag, record.formOneFirst);
        msg.text(kFormOneSecondTag, record.formOneSecond);
        msg.textIfGiven(kFormOneOptionalTag, record.formOneOptional);
        msg.text(FM_TAG_PASSWORD, record.password);
        return msg.finish(out);
    }
    if (form != 0)
        return FM_ERR_BAD_ARGUMENT;
    if (!lengthIn(record.userName.size(), 1, kUserNameMax) || !lengthIn(record.password.size(), 1, kLoginPasswordMax))
        return FM_ERR_BAD_RESPONSE;
    // Operation 1 gives message 1021 without a company code; every other operation gives 1022 with
    // it.
    const bool withCompany = operation != 1;
    std::vector<uint8_t> companyCode;
    if (withCompany) {
        if (const int result = msg_company_code(companyCode))
            return result;
    }
    MsgWriter msg(withCompany ? FM_MSG_LOGIN_1022 : FM_MSG_LOGIN_1021);
    msg.text(FM_TAG_USER_NAME, record.userName);
    if (withCompany)
        msg.item(FM_TAG_COMPANY_CODE, companyCode);
    msg.text(FM_TAG_PASSWORD, record.password);
    return msg.finish(out);
}

int get_info_query_msg(int operation, bool flag, const std::string &userName, FM_BYTES &out)
{
    if (!lengthIn(userName.size(), 1, kUserNameMax))
        return FM_ERR_BAD_ARGUMENT;
    // A false flag gives 1551 whatever the operation. A true flag gives 1051 for operation 1 and
    // otherwise 1052, which carries the company code.
    const uint16_t code = !flag ? FM_MSG_INFO_QUERY_1551 : operation == 1 ? FM_MSG_INFO_QUERY_1051 : FM_MSG_INFO_QUERY_1052;
    std::vector<uint8_t> companyCode;
    if (code == FM_MSG_INFO_QUERY_1052) {
        if (const int result = msg_company_code(companyCode))
            return result;
    }
    MsgWriter msg(code);
    msg.text(FM_TAG_USER_NAME, userName);
    if (code == FM_MSG_INFO_QUERY_1052)
        msg.item(FM_TAG_COMPANY_CODE, companyCode);
    return msg.finish(out, "get_info_query_msg:msgDataBuf=");
}

int get_order_apply_msg(int form, const FM_ISSUE_APPLY &apply, FM_BYTES &out)
{
    uint8_t orderSource = 0;
    // The order source is fetched for every form although only form 1 sends it, so its failure
    // stops the other forms too.
    if (const int result = msg_order_source(orderSource))
        return result;
    if (apply.actCode.empty() || apply.seid.empty() || apply.deviceModule.empty())
        return FM_ERR_BAD_ARGUMENT;
    // The group is built as a separate TLV run and then sent as the value of one extension item.
    std::vector<uint8_t> group;
    const auto amount = bigEndian(apply.amount);
    // The group's own items: 01 amount, 02 mode, 03 SEID, 05 device module.
    tlv_encode(0x01, amount, group);
    tlv_encode(0x02, std::span<const uint8_t>(&apply.mode, 1), group);
    tlv_encode(0x03, apply.seid.bytes(), group);
    tlv_encode(0x05, bytesOf(apply.deviceModule), group);

    // Form 1 gives message 1142 with the order source first; any other form gives 1143 without it.
    MsgWriter msg(form == 1 ? FM_MSG_ORDER_APPLY_1142 : FM_MSG_ORDER_APPLY_1143);
    if (form == 1)
        msg.byte(FM_TAG_ORDER_SOURCE, orderSource);
    msg.byte(FM_TAG_CARD_APP_TYPE, apply.cardAppType);
    msg.item(FM_TAG_CHECK_DATA, apply.actCode.bytes());
    msg.item(FM_TAG_EXTENSION, group);
    return msg.finish(out, "get_order_apply_msg:msgDataBuf=");
}

int get_order_query_msg(uint8_t kind, std::span<const uint8_t> number, FM_BYTES &out)
{
    // The query is the only order-number message that carries a kind.
    return orderNumberMsg(FM_MSG_ORDER_QUERY_1122, number, out, "get_order_query_msg:msgDataBuf=", kind);
}

int get_invoice_token_msg(std::span<const uint8_t> number, FM_BYTES &out)
{
    return orderNumberMsg(FM_MSG_INVOICE_TOKEN_3062, number, out, "get_order_query_msg:msgDataBuf=");
}

int get_refund_apply_msg(std::span<const uint8_t> number, FM_BYTES &out)
{
    return orderNumberMsg(FM_MSG_REFUND_APPLY_2122, number, out, "get_refund_apply_msg:msgDataBuf=");
}

int get_apply_issue_msg(uint8_t handleFlag, std::span<const uint8_t> seid, std::span<const uint8_t> aid,
                        std::span<const uint8_t, 8> orderNo, std::span<const uint8_t> patch, FM_BYTES &out)
{
    if (seid.size() > kIssueFieldMax || patch.size() > kIssueFieldMax || aid.size() > kAidMax)
        return FM_ERR_BAD_ARGUMENT;
    MsgWriter msg(FM_MSG_APPLY_ISSUE_8812);
    msg.itemIfGiven(FM_TAG_SEID, seid);
    msg.byte(FM_TAG_HANDLE_FLAG, handleFlag);
    msg.itemIfGiven(FM_TAG_APP_AID, aid);
    // The 8-byte order number is always sent; SEID, AID and patch are sent only when not empty.
    msg.item(FM_TAG_ORDER_NO, orderNo);
    msg.itemIfGiven(FM_TAG_EXTENSION, patch);
    return msg.finish(out, "get_apply_issue_msg:msgDataBuf=");
}

int get_app_maintenance_msg(uint8_t flag, std::span<const uint8_t> seid, const std::string &deviceModule,
                            uint8_t cardAppType, std::span<const uint8_t> checkData, FM_BYTES &out)
{
    // SEID and device model are required; the check data is sent only when given.
    if (seid.empty() || deviceModule.empty())
        return FM_ERR_BAD_ARGUMENT;
    MsgWriter msg(FM_MSG_APP_MAINTENANCE_8841);
    msg.item(FM_TAG_SEID, seid);
    msg.text(FM_TAG_DEVICE_MODEL, deviceModule);
    msg.byte(FM_TAG_MAINTENANCE_FLAG, flag);
    msg.byte(FM_TAG_CARD_APP_TYPE, cardAppType);
    msg.itemIfGiven(FM_TAG_CHECK_DATA, checkData);
    return msg.finish(out, "get_app_maintenance_msg:msgDataBuf=");
}

int get_order_list_query_msg(int form, uint8_t stateFilter, int32_t startIndex, uint8_t cardAppType, uint8_t kind,
                             uint8_t businessOrderType, const std::string &cardAppNo, std::span<const uint8_t> seid,
                             FM_BYTES &out)
{
    // The page end travels in one byte: a start whose page would end past
    // 255 cannot be asked for.
    if (cardAppNo.size() > kListTextMax || seid.size() > kListTextMax || startIndex < 0 || startIndex % kPageSize != 0
        || startIndex + kPageSize > kPageEndMax)
        return FM_ERR_BAD_ARGUMENT;
    // Form 1 selects 1132 and any other form 1133; the items are the same.
    MsgWriter msg(form == 1 ? FM_MSG_ORDER_LIST_QUERY_1132 : FM_MSG_ORDER_LIST_QUERY_1133);
    msg.byte(FM_TAG_STATE, stateFilter);
    // Only starts of 0, 10, ..., 240 pass the check: start 20 sends page end 30 and start 240
    // sends 250, while start 250 would need 260.
    msg.byte(FM_TAG_PAGE_END, static_cast<uint8_t>(startIndex + kPageSize));
    // Zero means no business order type and leaves the item out.
    if (businessOrderType != 0)
        msg.byte(FM_TAG_BUSINESS_ORDER_TYPE, businessOrderType);
    msg.byte(FM_TAG_ORDER_KIND, kind);
    msg.byte(FM_TAG_CARD_APP_TYPE, cardAppType);
    std::vector<uint8_t> group;
    // Kind 1 filters by card application number and kind 2 by SEID; other kinds, or an empty
    // value, send no extension item.
    if (kind == 1 && !cardAppNo.empty())
        tlv_encode(FM_TAG_CARD_APP_NO, bytesOf(cardAppNo), group);
    else if (kind == 2 && !seid.empty())
        tlv_encode(FM_TAG_SEID, seid, group);
    msg.itemIfGiven(FM_TAG_EXTENSION, group);
    return msg.finish(out);
}

int get_pay_apply_msg(int form, const FM_PAY_APPLY &apply, FM_BYTES &out)
{
    uint8_t orderSource = 0;
    if (const int result = msg_order_source(orderSource))
        return result;
    // Form 1 gives message 1112 with the order source first; any other form gives 1113 without it.
    MsgWriter msg(form == 1 ? FM_MSG_PAY_APPLY_1112 : FM_MSG_PAY_APPLY_1113);
    if (form == 1)
        msg.byte(FM_TAG_ORDER_SOURCE, orderSource);
    msg.byte(FM_TAG_PAY_CHANNEL, apply.payChannel);
    msg.byte(FM_TAG_CARD_APP_TYPE, apply.cardAppType);
    msg.item(FM_TAG_CARD_APP_NO, apply.cardAppNo.bytes());
    msg.byte(FM_TAG_CARD_IO_TYPE, apply.cardIoType);
    // The amount goes as 4 bytes, most significant first.
    msg.word(FM_TAG_AMOUNT, apply.amount);
    return msg.finish(out);
}

int get_recharge_msg(const FM_RECHARGE &recharge, FM_BYTES &out)
{
    MsgWriter msg(FM_MSG_RECHARGE_3011);
    // Recharge needs no configuration and makes no checks; the order number and card application
    // number go as given.
    msg.item(FM_TAG_ORDER_NO, recharge.orderNo);
    msg.byte(FM_TAG_CARD_APP_TYPE, recharge.cardAppType);
    msg.item(FM_TAG_CARD_APP_NO, recharge.cardAppNo.bytes());
    msg.byte(FM_TAG_CARD_IO_TYPE, recharge.cardIoType);
    return msg.finish(out);
}

int get_unsolved_order_msg(const FM_UNSOLVED &unsolved, FM_BYTES &out)
{
    // The word goes as it lies in memory; the facade always sends 0.
    uint8_t word[4];
    std::memcpy(word, &unsolved.unsolvedWord, sizeof word);
    MsgWriter msg(FM_MSG_UNSOLVED_ORDER_3021);
    msg.item(FM_TAG_ORDER_NO, unsolved.orderNo);
    msg.byte(FM_TAG_UNSOLVED_BYTE, unsolved.unsolvedByte);
    msg.item(FM_TAG_UNSOLVED_WORD, word);
    return msg.finish(out);
}

int get_feedback_msg(const std::string &title, uint8_t infoType, const std::string &osVersion,
                     const std::string &modelNumber, const std::string &basebandVersion,
                     const std::string &appVersion, const std::string &content, FM_BYTES &out)
{
    // 0xFF as the info type means none, and the item is left out.
    constexpr uint8_t kNoInfoType = 0xFF;
    // Only the title is required; each version text has a maximum length, and the content has
    // none.
    if (title.empty() || osVersion.size() > kFeedbackOsMax || modelNumber.size() > kFeedbackModelMax
        || basebandVersion.size() > kFeedbackBasebandMax || appVersion.size() > kFeedbackAppVersionMax)
        return FM_ERR_BAD_ARGUMENT;
    MsgWriter msg(FM_MSG_FEEDBACK_4001);
    msg.text(FM_TAG_FB_TITLE, title);
    if (infoType != kNoInfoType)
        msg.byte(FM_TAG_FB_INFO_TYPE, infoType);
    msg.textIfGiven(FM_TAG_FB_OS_VERSION, osVersion);
    msg.textIfGiven(FM_TAG_FB_MODEL_NUMBER, modelNumber);
    msg.textIfGiven(FM_TAG_FB_BASEBAND_VERSION, basebandVersion);
    msg.textIfGiven(FM_TAG_FB_APP_VERSION, appVersion);
    msg.textIfGiven(FM_TAG_FB_CONTENT, content);
    return msg.finish(out);
}
