/*
 * Implements the facade's platform operations. Each supported method holds m_operationLock for its
 * whole call, turns its arguments into the core's fixed holders through the helpers below, calls
 * one nfcos_ operation and converts the returned records into value objects. A helper's refusal
 * raises before the core is reached, and check() raises every nonzero core code, so a plain return
 * value only reports success. The current user lives under m_userLock and the handler under
 * m_handlerLock. Wherever m_operationLock and m_userLock are both held, m_operationLock is taken
 * first, so curUser() can be called inside an operation without deadlock.
 */
#include "cardclient/FMNfcosClientManagerImpl.h"

#include "cardclient/FMBusinessException.h"
#include "cardclient/FMByteUtility.h"
#include "cardclient/FMEnumerations.h"
#include "cardclient/FMOrderConverters.h"
#include "cardclient/FMReaderCallbacks.h"
#include "cardclient/core/FM_CONFIG.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/nfcos.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The transit card application on the secure element.
constexpr std::array<uint8_t, 9> kTransitCardAid = {0xA0, 0x00, 0x00, 0x00, 0x03, 0x86, 0x98, 0x07, 0x01};
// Fixed values passed to the core as they are; kIssueHandleFlag stands in the place of the handle
// flag that doIssueForOrder receives.
constexpr uint8_t kIssueHandleFlag = 4;
constexpr uint8_t kMaintenanceFlag = 4;
constexpr int32_t kCardChannel = 1;
constexpr uint8_t kCardIoType = 1;
// Size of the token array, also passed to the core as the array's room.
constexpr int32_t kInvoiceTokenRoom = 256;
// Longest device model accepted, in bytes; one of 256 bytes or more is refused.
constexpr size_t kDeviceModuleRoom = 255;
constexpr size_t kOrderNumberSize = 8;
// What the core answers for a list holder without room.
constexpr int kNoRoomCode = -1;

// The helpers' argument checks raise through here with FM_ERR_BAD_ARGUMENT; roomOf alone raises
// kNoRoomCode instead.
[[noreturn]] void refuse()
{
    throw FMBusinessException::initWithErrorId(FM_ERR_BAD_ARGUMENT);
}

// Copies a byte argument into its 256-byte holder; a longer one is refused.
FM_BYTE_FIELD holderOf(const FMData &bytes)
{
    FM_BYTE_FIELD field;
    if (!field.assign(bytes))
        refuse();
    return field;
}

// The first 8 bytes of an order number; a shorter number is refused.
std::array<uint8_t, kOrderNumberSize> orderNumberOf(const FMData &number)
{
    // A 10-byte number is cut to its first 8 bytes, and a 7-byte one is refused.
    if (number.size() < kOrderNumberSize)
        refuse();
    std::array<uint8_t, kOrderNumberSize> order;
    std::copy_n(number.begin(), kOrderNumberSize, order.begin());
    return order;
}

// The card application number as upper-case hexadecimal text in its holder;
// a missing number is refused.
FM_BYTE_FIELD appNumberTextOf(const FMData &appNo)
{
    if (appNo.empty())
        refuse();
    // Each byte becomes two characters, so {0x12, 0xAB} gives "12AB", and a number longer than 128
    // bytes overflows the 256-byte holder and is refused by holderOf.
    const std::string text = FMByteUtility::stringFromData(appNo);
    return holderOf(FMData(text.begin(), text.end()));
}

// Returns the model unchanged when it fits in 255 bytes.
std::string deviceModuleOf(const std::string &deviceModule)
{
    if (deviceModule.size() > kDeviceModuleRoom)
        refuse();
    return deviceModule;
}

// Keeps only the low 8 bits, with no range check: 2 stays 2, 258 becomes 2 and -1 becomes 255.
uint8_t lowByte(int64_t value)
{
    return static_cast<uint8_t>(value);
}

// Keeps the low 32 bits of the fen amount, with no range check.
uint32_t amountOf(int64_t amount)
{
    return static_cast<uint32_t>(amount);
}

// A start index the core can judge: values outside 32 bits become -1, which
// it refuses like any other bad start.
int32_t startIndexOf(int64_t start)
{
    return start < 0 || start > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(start);
}

// Room for the list the core fills. A scope of 0 raises -1 before any call, 20 gives 20, and
// 5000000000 is clamped to 2147483647.
int32_t roomOf(int64_t queryScope)
{
    if (queryScope < 1)
        throw FMBusinessException::initWithErrorId(kNoRoomCode);
    return static_cast<int32_t>(std::min<int64_t>(queryScope, std::numeric_limits<int32_t>::max()));
}

template <class Record, class Convert>
auto convertAll(const FM_ORDER_LIST<Record> &list, Convert convert)
{
    // The element type is what convert returns; front() sits inside an unevaluated decltype, so an
    // empty list is never read and yields an empty vector.
    std::vector<decltype(convert(list.items.front()))> objects;
    for (const Record &record : list.items)
        objects.push_back(convert(record));
    return objects;
}

} // namespace

FMNfcosClientManager &FMNfcosClientManager::sharedInstance()
{
    // Made once, thread-safely, and never destroyed: card operations may
    // still run on other threads while the process ends.
    static FMNfcosClientManager *const instance = new FMNfcosClientManagerImpl();
    return *instance;
}

// Zero is the only success; any other code, negative or positive, becomes the exception's error
// id.
void FMNfcosClientManagerImpl::check(int code)
{
    if (code != 0)
        throw FMBusinessException::initWithErrorId(code);
}

void FMNfcosClientManagerImpl::setApduHandler(std::shared_ptr<FMExternalApduHandler> handler)
{
    {
        // Only the swap is locked, and m_operationLock is not taken, so the handler can be
        // replaced while an operation is running.
        std::lock_guard lock(m_handlerLock);
        m_apduHandler = std::move(handler);
    }
    nfcos_set_transmit_callback(fm_apdu_transmit);
    nfcos_set_connect_callback(fm_apdu_connect);
    nfcos_set_disconnect_callback(fm_apdu_disconnect);
}

std::shared_ptr<FMExternalApduHandler> FMNfcosClientManagerImpl::apduHandler() const
{
    std::lock_guard lock(m_handlerLock);
    // Returns a shared owner, so the handler stays alive for the caller even if setApduHandler
    // replaces it in the meantime.
    return m_apduHandler;
}

std::string FMNfcosClientManagerImpl::curUser() const
{
    std::lock_guard lock(m_userLock);
    return m_curUser;
}

void FMNfcosClientManagerImpl::setConfigurationFiles(const std::string &configFile, const std::string &keyFile)
{
    // Held under m_operationLock so that no running operation sees the files change partway
    // through.
    std::lock_guard lock(m_operationLock);
    config_set_file(configFile);
    config_set_key_file(keyFile);
}

FMLoginInfo FMNfcosClientManagerImpl::loginWithUserName(const std::string &userName, const std::string &password)
{
    std::lock_guard lock(m_operationLock);
    int32_t failureNum = 0;
    int32_t userLockTime = 0;
    // Negative codes are the core's local failures and are raised; zero or positive codes carry
    // the platform's answer, which fm_login_info decodes.
    const int code = nfcos_login(userName, password, &failureNum, &userLockTime);
    if (code < 0)
        throw FMBusinessException::initWithErrorId(code);
    const FMLoginInfo info = fm_login_info(code, failureNum, userLockTime);
    // The user is recorded for any nonnegative code, a platform refusal included, so curUser()
    // names the last sign-in attempt that reached the platform.
    std::lock_guard userLock(m_userLock);
    m_curUser = userName;
    return info;
}

int64_t FMNfcosClientManagerImpl::registerUser(const FMUserInfo &user)
{
    std::lock_guard lock(m_operationLock);
    // Only the low byte of certType is sent; the result is always 0, because check raises on any
    // failure.
    check(nfcos_register(lowByte(user.certType), user.certNo, user.userName, user.password, user.mail, user.phone,
                         user.realName));
    return 0;
}

int64_t FMNfcosClientManagerImpl::modifyUserInfo(const FMUserInfo &user)
{
    std::lock_guard lock(m_operationLock);
    check(nfcos_modify_user_info(lowByte(user.userType), lowByte(user.certType), user.certNo, user.userName,
                                 user.password, user.mail, user.phone, user.realName));
    return 0;
}

FMUserInfo FMNfcosClientManagerImpl::queryUserInfoByName(const std::string &userName)
{
    std::lock_guard lock(m_operationLock);
    FM_USER_INFO answer;
    check(nfcos_query_user_info(userName, answer));
    // userName is taken from the argument, not from the answer, and the password is not filled in.
    FMUserInfo user;
    user.userName = userName;
    user.realName = answer.realName;
    user.mail = answer.mail;
    user.phone = answer.phone;
    user.userType = answer.userType;
    user.certType = answer.certType;
    user.certNo = answer.certNo;
    return user;
}

int64_t FMNfcosClientManagerImpl::logout()
{
    std::lock_guard lock(m_operationLock);
    check(nfcos_logout());
    // The recorded user is cleared only after the core's logout succeeds; a failed logout raises
    // and keeps it.
    std::lock_guard userLock(m_userLock);
    m_curUser.clear();
    return 0;
}

int64_t FMNfcosClientManagerImpl::modifyPassword(const std::string &oldPassword, const std::string &newPassword)
{
    std::lock_guard lock(m_operationLock);
    // curUser() takes m_userLock while m_operationLock is held, the same order that login and
    // logout use.
    const std::string user = curUser();
    // With nobody signed in, returns -1 without raising and before any length check.
    if (user.empty())
        return -1;
    // Both passwords must fit in FM_PASSWORD_PAIR::kRoom bytes, or the call is refused before the
    // core is reached.
    if (oldPassword.size() > FM_PASSWORD_PAIR::kRoom || newPassword.size() > FM_PASSWORD_PAIR::kRoom)
        refuse();
    check(nfcos_modify_password(user, FM_PASSWORD_PAIR{oldPassword, newPassword}));
    return 0;
}

FMMainOrder FMNfcosClientManagerImpl::applyPayWithAmount(int64_t amount, int64_t mode, const FMData &appNo,
                                                     int64_t cardAppType)
{
    std::lock_guard lock(m_operationLock);
    FM_PAY_APPLY apply;
    // All fields are filled before the core call, so a missing or oversized application number
    // raises with nothing sent.
    apply.amount = amountOf(amount);
    apply.payChannel = lowByte(mode);
    apply.cardAppType = lowByte(cardAppType);
    apply.cardAppNo = appNumberTextOf(appNo);
    apply.cardIoType = kCardIoType;
    FM_MAIN_ORDER order;
    check(nfcos_apply_pay(apply, order));
    return fm_main_order_object(order);
}

FMMainOrder FMNfcosClientManagerImpl::applyIssueWithAmount(int64_t amount, const FMData &actCode, const FMData &seid,
                                                       int64_t mode, const std::string &deviceModule,
                                                       int64_t cardAppType)
{
    std::lock_guard lock(m_operationLock);
    FM_ISSUE_APPLY apply;
    apply.cardAppType = lowByte(cardAppType);
    // The two holders and the device model are checked in turn; the first that does not fit
    // raises, and the core is never called.
    apply.actCode = holderOf(actCode);
    apply.amount = amountOf(amount);
    apply.mode = lowByte(mode);
    apply.seid = holderOf(seid);
    apply.deviceModule = deviceModuleOf(deviceModule);
    FM_MAIN_ORDER order;
    check(nfcos_apply_issue_order(apply, order));
    return fm_main_order_object(order);
}

bool FMNfcosClientManagerImpl::doIssueForOrder(const FMData &order, uint8_t, const FMData &seid, const FMData &)
{
    std::lock_guard lock(m_operationLock);
    const FM_BYTE_FIELD seidHolder = holderOf(seid);
    // An empty holder takes the place of the patch argument.
    const auto number = orderNumberOf(order);
    check(nfcos_do_issue(seidHolder.bytes(), kTransitCardAid, number, FM_BYTE_FIELD(), kIssueHandleFlag));
    return true;
}

bool FMNfcosClientManagerImpl::rechargeForOrder(const FMData &order, const FMData &appNo)
{
    std::lock_guard lock(m_operationLock);
    FM_RECHARGE recharge;
    recharge.channel = kCardChannel;
    // The card application type is always FMCardAppTypeSptcc here, because the method takes no
    // type argument.
    recharge.orderNo = orderNumberOf(order);
    recharge.cardAppType = FMCardAppTypeSptcc;
    recharge.cardAppNo = appNumberTextOf(appNo);
    recharge.cardIoType = kCardIoType;
    check(nfcos_recharge(recharge));
    return true;
}

int64_t FMNfcosClientManagerImpl::doUnsolvedOrder(const FMData &order, const FMData &)
{
    std::lock_guard lock(m_operationLock);
    FM_UNSOLVED unsolved;
    unsolved.channel = kCardChannel;
    unsolved.orderNo = orderNumberOf(order);
    check(nfcos_do_unsolved_order(unsolved));
    return 0;
}

int64_t FMNfcosClientManagerImpl::doRefundForOrder(const FMData &order)
{
    std::lock_guard lock(m_operationLock);
    // Refund, invoice token, main order and pay order calls send the whole number, up to 256
    // bytes; business order queries, recharge, issue and unsolved orders send only its first 8
    // bytes.
    check(nfcos_refund(holderOf(order).bytes()));
    return 0;
}

std::string FMNfcosClientManagerImpl::getInvoiceTokenForOrder(const FMData &order)
{
    std::lock_guard lock(m_operationLock);
    // Zeroed before the call; the core reports the used length in tokenLength, which sets the
    // length of the returned text.
    std::array<uint8_t, kInvoiceTokenRoom> token{};
    int32_t tokenLength = 0;
    check(nfcos_get_invoice_token(holderOf(order).bytes(), token.data(), &tokenLength, kInvoiceTokenRoom));
    return FMByteUtility::stringFromBytes(token.data(), static_cast<size_t>(tokenLength));
}

FMMainOrder FMNfcosClientManagerImpl::queryMainOrderByNumber(const FMData &number)
{
    std::lock_guard lock(m_operationLock);
    FM_MAIN_ORDER order;
    check(nfcos_query_main_order(holderOf(number).bytes(), order));
    return fm_main_order_object(order);
}

FMBusinessOrder FMNfcosClientManagerImpl::queryBusinessOrderByNumber(const FMData &number)
{
    std::lock_guard lock(m_operationLock);
    const auto order = orderNumberOf(number);
    FM_BUSINESS_ORDER record;
    check(nfcos_query_business_order(order, record));
    return fm_business_order_object(record);
}

FMPayOrder FMNfcosClientManagerImpl::queryPayOrderByNumber(const FMData &number)
{
    std::lock_guard lock(m_operationLock);
    FM_PAY_ORDER order;
    check(nfcos_query_pay_order(holderOf(number).bytes(), order));
    return fm_pay_order_object(order);
}

std::vector<FMBusinessOrder> FMNfcosClientManagerImpl::queryBusinessOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                                                   int64_t cardAppType,
                                                                                   int64_t orderType,
                                                                                   int64_t orderStatus)
{
    std::lock_guard lock(m_operationLock);
    // The holder gets the clamped scope as its room before the call, and a start outside 32 bits
    // reaches the core as -1.
    FM_BUSINESS_ORDER_LIST list(roomOf(queryScope));
    check(nfcos_query_business_orders(lowByte(orderStatus), startIndexOf(start), lowByte(cardAppType),
                                      lowByte(orderType), list));
    return convertAll(list, fm_business_order_object);
}

std::vector<FMMainOrder> FMNfcosClientManagerImpl::queryMainOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                                           int64_t cardAppType)
{
    std::lock_guard lock(m_operationLock);
    FM_MAIN_ORDER_LIST list(roomOf(queryScope));
    // FMTradeStateAny is passed because the main and pay order list queries take no state filter.
    check(nfcos_query_main_orders(FMTradeStateAny, startIndexOf(start), lowByte(cardAppType), list));
    return convertAll(list, fm_main_order_object);
}

std::vector<FMPayOrder> FMNfcosClientManagerImpl::queryPayOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                                         int64_t cardAppType)
{
    std::lock_guard lock(m_operationLock);
    FM_PAY_ORDER_LIST list(roomOf(queryScope));
    check(nfcos_query_pay_orders(FMTradeStateAny, startIndexOf(start), lowByte(cardAppType), list));
    return convertAll(list, fm_pay_order_object);
}

int64_t FMNfcosClientManagerImpl::deleteAppWithType(int64_t type, const FMData &checkData, const FMData &seid,
                                                const std::string &deviceModule)
{
    std::lock_guard lock(m_operationLock);
    const FM_BYTE_FIELD seidHolder = holderOf(seid);
    const FM_BYTE_FIELD checkHolder = holderOf(checkData);
    // An empty holder is passed for the extension, and its contents after the call are not used.
    FM_BYTE_FIELD extension;
    check(nfcos_delete_app(seidHolder.bytes(), deviceModuleOf(deviceModule), kMaintenanceFlag, lowByte(type),
                           checkHolder.bytes(), extension));
    return 0;
}

bool FMNfcosClientManagerImpl::terminalFeedback(const FMTerminalBackInfo &info)
{
    std::lock_guard lock(m_operationLock);
    check(nfcos_terminal_feedback(info.title, lowByte(info.infoType), info.osVersion, info.modelNumber,
                                  info.basebandVersion, info.appVersion, std::string()));
    return true;
}

std::optional<FMMainOrder> FMNfcosClientManagerImpl::applyActPayWithAmount(int64_t, const FMData &, int64_t, const FMData &,
                                                                       int64_t)
{
    return std::nullopt;
}

std::optional<FMMainOrder> FMNfcosClientManagerImpl::applyIssueWithProduct(const std::string &, const FMData &,
                                                                       const FMData &, int64_t, const std::string &,
                                                                       int64_t)
{
    return std::nullopt;
}

std::optional<FMVersionInfo> FMNfcosClientManagerImpl::queryVersion()
{
    return std::nullopt;
}

std::optional<std::vector<FMNotice>> FMNfcosClientManagerImpl::getNotices()
{
    return std::nullopt;
}

bool FMNfcosClientManagerImpl::setAppWithType(int64_t, const FMData &, const FMData &, const std::string &, int64_t)
{
    return false;
}

std::optional<std::vector<FMActivity>> FMNfcosClientManagerImpl::queryActivitiesByCardAppType(int64_t, const std::string &)
{
    return std::nullopt;
}
