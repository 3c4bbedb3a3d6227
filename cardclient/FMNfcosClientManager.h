#pragma once

#include "cardclient/FMActivity.h"
#include "cardclient/FMBusinessOrder.h"
#include "cardclient/FMData.h"
#include "cardclient/FMCardAppInfo.h"
#include "cardclient/FMExternalApduHandler.h"
#include "cardclient/FMLoginInfo.h"
#include "cardclient/FMMainOrder.h"
#include "cardclient/FMNotice.h"
#include "cardclient/FMPayOrder.h"
#include "cardclient/FMTerminalBackInfo.h"
#include "cardclient/FMUserInfo.h"
#include "cardclient/FMVersionInfo.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one object the application talks to when it uses the card client. It
// holds the application's APDU channel, offers the platform operations as
// methods (each calls one core operation and raises FMBusinessException for
// every failure code) and returns value objects.
//
// Every method blocks its caller until the whole exchange with the platform
// and the card is over. Operations are serialised: a caller that comes while
// another operation runs waits for it, because the core's session, reader and
// script queues are shared and unlocked.
//
// The app reaches the facade in the card client's module (TransitCardClient),
// so this is an interface of pure virtual methods and the one implementation,
// FMNfcosClientManagerImpl, is the card client's own: a call through the
// reference the module hands out needs no symbol of the module when the app
// is linked, and with no method defined out of line the type's information
// is on the app's side too (the sanitizers' check of a call's dynamic type
// needs it).
class FMNfcosClientManager
{
public:
    virtual ~FMNfcosClientManager() = default;

    // The single facade, made on first use and never released.
    static FMNfcosClientManager &sharedInstance();

    // Stores the handler (none included) and registers the three reader
    // callbacks with the core; they look the handler up anew on every call.
    virtual void setApduHandler(std::shared_ptr<FMExternalApduHandler> handler) = 0;
    virtual std::shared_ptr<FMExternalApduHandler> apduHandler() const = 0;
    // The user of the last sign-in, "" after logout.
    virtual std::string curUser() const = 0;

    // Where the core finds the platform's enciphered configuration and the
    // key file that opens it (settings of the app).
    virtual void setConfigurationFiles(const std::string &configFile, const std::string &keyFile) = 0;

    // Raises only for local failures; the platform's refusals come back in
    // `result` (1000: not registered).
    virtual FMLoginInfo loginWithUserName(const std::string &userName, const std::string &password) = 0;
    // Registers the user as type 2 (`register:`).
    virtual int64_t registerUser(const FMUserInfo &user) = 0;
    virtual int64_t modifyUserInfo(const FMUserInfo &user) = 0;
    virtual FMUserInfo queryUserInfoByName(const std::string &userName) = 0;
    virtual int64_t logout() = 0;
    // -1 without a signed-in user.
    virtual int64_t modifyPassword(const std::string &oldPassword, const std::string &newPassword) = 0;

    virtual FMMainOrder applyPayWithAmount(int64_t amount, int64_t mode, const FMData &appNo, int64_t cardAppType) = 0;
    virtual FMMainOrder applyIssueWithAmount(int64_t amount, const FMData &actCode, const FMData &seid, int64_t mode,
                                             const std::string &deviceModule, int64_t cardAppType) = 0;
    // Neither the handle flag nor the patch is sent.
    virtual bool doIssueForOrder(const FMData &order, uint8_t handleFlag, const FMData &seid, const FMData &patch) = 0;
    virtual bool rechargeForOrder(const FMData &order, const FMData &appNo) = 0;
    // The card application number is not used.
    virtual int64_t doUnsolvedOrder(const FMData &order, const FMData &appNo) = 0;
    virtual int64_t doRefundForOrder(const FMData &order) = 0;
    // The token as upper-case hexadecimal.
    virtual std::string getInvoiceTokenForOrder(const FMData &order) = 0;
    virtual FMMainOrder queryMainOrderByNumber(const FMData &number) = 0;
    virtual FMBusinessOrder queryBusinessOrderByNumber(const FMData &number) = 0;
    virtual FMPayOrder queryPayOrderByNumber(const FMData &number) = 0;
    virtual std::vector<FMBusinessOrder> queryBusinessOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                                         int64_t cardAppType, int64_t orderType,
                                                                         int64_t orderStatus) = 0;
    virtual std::vector<FMMainOrder> queryMainOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                                 int64_t cardAppType) = 0;
    virtual std::vector<FMPayOrder> queryPayOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                               int64_t cardAppType) = 0;
    virtual int64_t deleteAppWithType(int64_t type, const FMData &checkData, const FMData &seid,
                                      const std::string &deviceModule) = 0;
    virtual bool terminalFeedback(const FMTerminalBackInfo &info) = 0;

    // Declared by the platform's interface and not offered: each returns at
    // once with nothing.
    virtual std::optional<FMMainOrder> applyActPayWithAmount(int64_t amount, const FMData &actCode, int64_t mode,
                                                             const FMData &appNo, int64_t cardAppType) = 0;
    virtual std::optional<FMMainOrder> applyIssueWithProduct(const std::string &product, const FMData &actCode,
                                                             const FMData &seid, int64_t mode,
                                                             const std::string &deviceModule, int64_t cardAppType) = 0;
    virtual std::optional<FMVersionInfo> queryVersion() = 0;
    virtual std::optional<std::vector<FMNotice>> getNotices() = 0;
    virtual bool setAppWithType(int64_t type, const FMData &checkData, const FMData &seid,
                                const std::string &deviceModule, int64_t mode) = 0;
    virtual std::optional<std::vector<FMActivity>> queryActivitiesByCardAppType(int64_t cardAppType,
                                                                                const std::string &companyCode) = 0;

    // Reads of the secure element through the APDU handler, without the
    // platform. Each opens the channel, reads and always closes it again,
    // and raises FMBusinessException with the reason of what failed. The
    // card application type is accepted and not used.
    virtual FMData getSeidForFmshChip() = 0;
    // None when the application's answer is too short to hold the number.
    virtual std::optional<FMData> getAppNo(int64_t cardAppType) = 0;
    // Balance minus overdraft limit, fen.
    virtual int64_t getBalance(int64_t cardAppType) = 0;
    virtual std::string getFaceIDWithCardAppType(int64_t cardAppType) = 0;
    virtual std::vector<FMCardAppRecord> getCardAppRecordsWithCardAppType(int64_t cardAppType) = 0;
    // Bit 0: number and printed number; bit 1: balance; bit 2: records.
    virtual FMCardAppInfo getCardAppInfoByType(int flags, int64_t cardAppType) = 0;
    // 1, 3, 4 or 5.
    virtual int getCardAppState(int64_t cardAppType) = 0;
    static FMData getRnd8Bytes();
    // The "now" the card state is judged against (tests fix it).
    static void setCardStateClock(std::function<std::time_t()> now);

    // Decoders of the card's files.
    static std::string getDateTimeFile07Bytes(const FMData &bytes);
    static int get07TradeTypeByte(uint8_t code);
    static FMCardAppRecord getRecordBytes(const FMData &record, const std::map<std::string, int> &cache);
    static int get18TradeTypeBytes(uint8_t terminalType, uint8_t formerType);

protected:
    FMNfcosClientManager() = default;
};
