#pragma once

#include <array>
#include <deque>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// The orders of the simulated card platform, per user: main orders with the
// business orders they pay for (card opening or recharge) and their payments.
class SimCardOrders
{
public:
    using Bytes = std::vector<uint8_t>;
    using Date = std::array<uint8_t, 4>;
    using Time = std::array<uint8_t, 3>;

    struct BusinessOrder
    {
        std::array<uint8_t, 8> number{};
        uint32_t amount = 0;
        uint8_t type = 0;
        uint8_t state = 0;
        // The card application number as the terminal sent it (hexadecimal text).
        std::string cardAppNo;
        uint8_t cardAppType = 0;
        uint8_t cardIoType = 0;
        Bytes seid;
        std::string deviceModel;
        uint8_t invoiceStatus = 0;
        Date date{};
        Time time{};
        // The online sequence the card's record of this order's load carries
        // (its INITIALIZE FOR LOAD answer's + 1); none before a first round
        // was answered.
        std::optional<uint16_t> loadSequence;
    };

    struct PayOrder
    {
        Bytes number;
        // The transaction number the payment plugin is started with.
        std::string thirdPayInfo;
        uint32_t amount = 0;
        uint8_t channel = 0;
        uint8_t state = 0;
        Date date{};
        Time time{};
    };

    struct MainOrder
    {
        Bytes number;
        std::string user;
        uint32_t amount = 0;
        uint8_t state = 0;
        Date date{};
        Time time{};
        std::vector<BusinessOrder> businessOrders;
        std::vector<PayOrder> payOrders;
        Bytes invoiceToken;
    };

    // Trade states (as the client's FMTradeState).
    static constexpr uint8_t kUnpaid = 1;
    static constexpr uint8_t kPaid = 2;
    static constexpr uint8_t kSucceeded = 3;
    static constexpr uint8_t kFailed = 4;
    static constexpr uint8_t kUnknown = 5;
    static constexpr uint8_t kRefundApplied = 6;
    static constexpr uint8_t kRefunded = 7;
    static constexpr uint8_t kAnyState = 99;
    static constexpr uint8_t kRecharge = 1;
    static constexpr uint8_t kIssue = 2;
    static constexpr uint8_t kBankCardChannel = 3;

    // A recharge: one business order and, when there is money to pay, one
    // pay order of the channel with a fresh transaction number; all unpaid.
    MainOrder &applyPay(const std::string &user, uint32_t amount, uint8_t channel, uint8_t cardAppType,
                        const std::string &cardAppNo, uint8_t cardIoType, std::time_t now);
    // A card opening for the SEID: paid at once when it costs nothing.
    MainOrder &applyIssue(const std::string &user, uint32_t amount, uint8_t channel, uint8_t cardAppType,
                          const Bytes &seid, const std::string &deviceModel, std::time_t now);
    // The payment plugin's success for a transaction number: the pay order,
    // its business orders and the main order become paid.
    bool markPaid(const std::string &transactionNumber);

    MainOrder *mainOrder(const std::string &user, const Bytes &number);
    // The business order with the number and the main order it belongs to.
    std::pair<MainOrder *, BusinessOrder *> businessOrder(const std::string &user, const Bytes &number);
    std::pair<MainOrder *, PayOrder *> payOrder(const std::string &user, const Bytes &number);
    // Moves a business order, and its main order, to a state.
    static void settle(MainOrder &main, BusinessOrder &business, uint8_t state);
    // Moves a main order with all its business and pay orders to a state.
    static void setAll(MainOrder &main, uint8_t state);

    // The user's orders of a kind that pass the filters, in the order they
    // were made.
    std::vector<const MainOrder *> mainOrders(const std::string &user, uint8_t state, uint8_t cardAppType) const;
    std::vector<std::pair<const MainOrder *, const BusinessOrder *>> businessOrders(const std::string &user,
                                                                                   uint8_t state, uint8_t cardAppType,
                                                                                   std::optional<uint8_t> type) const;
    std::vector<std::pair<const MainOrder *, const PayOrder *>> payOrders(const std::string &user, uint8_t state) const;

    const std::deque<MainOrder> &all() const { return m_orders; }

private:
    MainOrder &apply(const std::string &user, uint32_t amount, uint8_t channel, uint8_t type, uint8_t cardAppType,
                     std::time_t now);
    MainOrder &newMainOrder(const std::string &user, uint32_t amount, uint8_t state, std::time_t now);
    BusinessOrder newBusinessOrder(const MainOrder &main, uint8_t type, uint8_t cardAppType);
    void addPayOrder(MainOrder &main, uint8_t channel);
    Bytes nextNumber(uint8_t prefix, size_t size);

    // A deque keeps the orders in place as new ones are made.
    std::deque<MainOrder> m_orders;
    uint64_t m_serial = 0;
};
