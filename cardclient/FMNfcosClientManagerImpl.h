/*
 * Implements the card-client facade. It maps user, order, issue, recharge and card-app requests
 * onto the core and hands back value objects such as FMMainOrder, FMUserInfo or FMCardAppRecord
 * lists. Three mutexes split its state: m_operationLock serialises platform work, while the APDU
 * handler and the current user name each sit behind a lock of their own. The split matters because
 * the reader callbacks fetch the handler through sharedInstance().apduHandler() in the middle of
 * an operation that already holds m_operationLock.
 */
#pragma once

#include "cardclient/FMNfcosClientManager.h"

#include <mutex>

// The facade's one implementation, FMNfcosClientManager::sharedInstance():
// each method calls the core under the operation lock (see the interface).
class FMNfcosClientManagerImpl final : public FMNfcosClientManager
{
public:
    // Takes effect at the next reader callback, because fm_apdu_transmit, fm_apdu_connect and
    // fm_apdu_disconnect look the handler up on every call. With a null handler, transmit yields
    // an empty response and connect reports 0.
    void setApduHandler(std::shared_ptr<FMExternalApduHandler> handler) override;
    // Returns the shared_ptr by value, so a callback that fetched it keeps that handler alive for
    // its whole call even if setApduHandler swaps it in the meantime.
    std::shared_ptr<FMExternalApduHandler> apduHandler() const override;
    std::string curUser() const override;
    void setConfigurationFiles(const std::string &configFile, const std::string &keyFile) override;
    FMLoginInfo loginWithUserName(const std::string &userName, const std::string &password) override;
    int64_t registerUser(const FMUserInfo &user) override;
    int64_t modifyUserInfo(const FMUserInfo &user) override;
    FMUserInfo queryUserInfoByName(const std::string &userName) override;
    int64_t logout() override;
    int64_t modifyPassword(const std::string &oldPassword, const std::string &newPassword) override;
    FMMainOrder applyPayWithAmount(int64_t amount, int64_t mode, const FMData &appNo, int64_t cardAppType) override;
    FMMainOrder applyIssueWithAmount(int64_t amount, const FMData &actCode, const FMData &seid, int64_t mode,
                                     const std::string &deviceModule, int64_t cardAppType) override;
    bool doIssueForOrder(const FMData &order, uint8_t handleFlag, const FMData &seid, const FMData &patch) override;
    bool rechargeForOrder(const FMData &order, const FMData &appNo) override;
    int64_t doUnsolvedOrder(const FMData &order, const FMData &appNo) override;
    int64_t doRefundForOrder(const FMData &order) override;
    std::string getInvoiceTokenForOrder(const FMData &order) override;
    FMMainOrder queryMainOrderByNumber(const FMData &number) override;
    FMBusinessOrder queryBusinessOrderByNumber(const FMData &number) override;
    FMPayOrder queryPayOrderByNumber(const FMData &number) override;
    std::vector<FMBusinessOrder> queryBusinessOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                                 int64_t cardAppType, int64_t orderType,
                                                                 int64_t orderStatus) override;
    std::vector<FMMainOrder> queryMainOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                         int64_t cardAppType) override;
    std::vector<FMPayOrder> queryPayOrdersStartingFrom(int64_t start, int64_t queryScope,
                                                       int64_t cardAppType) override;
    int64_t deleteAppWithType(int64_t type, const FMData &checkData, const FMData &seid,
                              const std::string &deviceModule) override;
    bool terminalFeedback(const FMTerminalBackInfo &info) override;
    std::optional<FMMainOrder> applyActPayWithAmount(int64_t amount, const FMData &actCode, int64_t mode,
                                                     const FMData &appNo, int64_t cardAppType) override;
    std::optional<FMMainOrder> applyIssueWithProduct(const std::string &product, const FMData &actCode,
                                                     const FMData &seid, int64_t mode,
                                                     const std::string &deviceModule, int64_t cardAppType) override;
    std::optional<FMVersionInfo> queryVersion() override;
    std::optional<std::vector<FMNotice>> getNotices() override;
    bool setAppWithType(int64_t type, const FMData &checkData, const FMData &seid,
                        const std::string &deviceModule, int64_t mode) override;
    std::optional<std::vector<FMActivity>> queryActivitiesByCardAppType(int64_t cardAppType,
                                                                        const std::string &companyCode) override;
    FMData getSeidForFmshChip() override;
    std::optional<FMData> getAppNo(int64_t cardAppType) override;
    int64_t getBalance(int64_t cardAppType) override;
    std::string getFaceIDWithCardAppType(int64_t cardAppType) override;
    std::vector<FMCardAppRecord> getCardAppRecordsWithCardAppType(int64_t cardAppType) override;
    FMCardAppInfo getCardAppInfoByType(int flags, int64_t cardAppType) override;
    int getCardAppState(int64_t cardAppType) override;

private:
    // Runs `read` with the channel open, closing it whatever happens.
    template <typename Read>
    auto withChannel(Read read) -> decltype(read(std::declval<FMExternalApduHandler &>()));

    // Raises FMBusinessException for a nonzero core code.
    static void check(int code);

    // Guards only m_apduHandler and is mutable for the const apduHandler(). The reader callbacks
    // read the handler while an operation holds m_operationLock, and one thread cannot lock a
    // std::mutex twice, so the handler has this lock of its own.
    mutable std::mutex m_handlerLock;
    std::shared_ptr<FMExternalApduHandler> m_apduHandler;
    // Held for the whole of every platform operation.
    std::mutex m_operationLock;
    // Guards m_curUser and is mutable so the const curUser() can lock it. curUser() returns the
    // string by value, so each caller gets its own copy.
    mutable std::mutex m_userLock;
    std::string m_curUser;
};
