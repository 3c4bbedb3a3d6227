/*
 * Keeps every user's orders in one deque and numbers them from a single serial counter. apply
 * makes a main order and copies its amount, state, date and time into one business order and, when
 * money is owed, into one pay order. The applyPay and applyIssue wrappers then fill in the
 * business order's own fields. markPaid, settle and setAll move states afterwards, and the lookups
 * and lists walk the deque in creation order, always matching the user.
 */
#include "sim/cardplatform/business/SimCardOrders.h"

#include <algorithm>

namespace {

uint8_t bcd(int value)
{
    // Packs a two-digit value as binary-coded decimal, so 37 gives 0x37. Only 0 to 99 fit.
    return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

void stamp(std::time_t now, SimCardOrders::Date &date, SimCardOrders::Time &time)
{
    std::tm local{};
    // localtime_r is the POSIX reentrant form; it fills local with the host's local time, not UTC.
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900;
    // The year is split into its century and its last two digits, each one BCD byte. tm_mon counts
    // from 0, hence the + 1.
    date = {bcd(year / 100), bcd(year % 100), bcd(local.tm_mon + 1), bcd(local.tm_mday)};
    time = {bcd(local.tm_hour), bcd(local.tm_min), bcd(local.tm_sec)};
}

bool passes(uint8_t state, uint8_t filter)
{
    // kAnyState (99) turns the state filter off.
    return filter == SimCardOrders::kAnyState || state == filter;
}

} // namespace

SimCardOrders::Bytes SimCardOrders::nextNumber(uint8_t prefix, size_t size)
{
    // A number is the prefix byte, then zeros, then the serial high byte first in the last bytes.
    // Prefix 'M', size 10 and serial 300 give 'M', seven zero bytes, 0x01, 0x2C. Byte 0 is never
    // overwritten, so serial bytes beyond size - 1 are dropped.
    Bytes number(size, 0);
    number[0] = prefix;
    // One counter serves main, business and pay numbers alike, so each kind's numbers skip values.
    uint64_t serial = ++m_serial;
    for (size_t i = size - 1; i > 0 && serial; --i, serial >>= 8)
        number[i] = static_cast<uint8_t>(serial);
    return number;
}

SimCardOrders::MainOrder &SimCardOrders::newMainOrder(const std::string &user, uint32_t amount, uint8_t state,
                                                std::time_t now)
{
    MainOrder main;
    main.number = nextNumber('M', 10);
    main.user = user;
    main.amount = amount;
    main.state = state;
    stamp(now, main.date, main.time);
    // std::deque::push_back leaves existing elements in place, so references handed out earlier
    // stay valid, and back() is the order just stored.
    m_orders.push_back(std::move(main));
    return m_orders.back();
}

SimCardOrders::BusinessOrder SimCardOrders::newBusinessOrder(const MainOrder &main, uint8_t type, uint8_t cardAppType)
{
    BusinessOrder order;
    // Business order numbers are always eight bytes, the size of the number array.
    const Bytes number = nextNumber('B', order.number.size());
    std::copy(number.begin(), number.end(), order.number.begin());
    order.amount = main.amount;
    order.type = type;
    // This copies the main order's state, so apply must set that state before making the business
    // order.
    order.state = main.state;
    order.cardAppType = cardAppType;
    order.date = main.date;
    order.time = main.time;
    return order;
}

void SimCardOrders::addPayOrder(MainOrder &main, uint8_t channel)
{
    PayOrder pay;
    pay.number = nextNumber('P', 8);
    // A fresh transaction number for the payment plugin: the order's date and
    // time, then the serial, as decimal digits.
    std::string digits;
    for (uint8_t byte : main.date)
        digits += std::to_string(byte >> 4) + std::to_string(byte & 0x0F);
    for (uint8_t byte : main.time)
        digits += std::to_string(byte >> 4) + std::to_string(byte & 0x0F);
    // m_serial is the value nextNumber just used for this pay order's number. Date and time give
    // 14 digits, and the serial is padded to at least 7, so serial 42 adds "0000042" for 21 digits
    // in all.
    const std::string serial = std::to_string(m_serial);
    pay.thirdPayInfo = digits + std::string(serial.size() < 7 ? 7 - serial.size() : 0, '0') + serial;
    pay.amount = main.amount;
    pay.channel = channel;
    pay.state = main.state;
    pay.date = main.date;
    pay.time = main.time;
    main.payOrders.push_back(std::move(pay));
}

SimCardOrders::MainOrder &SimCardOrders::apply(const std::string &user, uint32_t amount, uint8_t channel, uint8_t type,
                                         uint8_t cardAppType, std::time_t now)
{
    // A free order is paid at once and gets no pay order, so markPaid can never reach it.
    MainOrder &main = newMainOrder(user, amount, amount == 0 ? kPaid : kUnpaid, now);
    main.businessOrders.push_back(newBusinessOrder(main, type, cardAppType));
    if (amount > 0)
        addPayOrder(main, channel);
    return main;
}

SimCardOrders::MainOrder &SimCardOrders::applyPay(const std::string &user, uint32_t amount, uint8_t channel,
                                            uint8_t cardAppType, const std::string &cardAppNo, uint8_t cardIoType,
                                            std::time_t now)
{
    MainOrder &main = apply(user, amount, channel, kRecharge, cardAppType, now);
    main.businessOrders.back().cardAppNo = cardAppNo;
    main.businessOrders.back().cardIoType = cardIoType;
    return main;
}

SimCardOrders::MainOrder &SimCardOrders::applyIssue(const std::string &user, uint32_t amount, uint8_t channel,
                                              uint8_t cardAppType, const Bytes &seid, const std::string &deviceModel,
                                              std::time_t now)
{
    MainOrder &main = apply(user, amount, channel, kIssue, cardAppType, now);
    main.businessOrders.back().seid = seid;
    main.businessOrders.back().deviceModel = deviceModel;
    return main;
}

bool SimCardOrders::markPaid(const std::string &transactionNumber)
{
    for (MainOrder &main : m_orders) {
        for (PayOrder &pay : main.payOrders) {
            // Only an unpaid pay order matches, so a repeated success for the same number returns
            // false and changes nothing.
            if (pay.thirdPayInfo != transactionNumber || pay.state != kUnpaid)
                continue;
            setAll(main, kPaid);
            return true;
        }
    }
    return false;
}

SimCardOrders::MainOrder *SimCardOrders::mainOrder(const std::string &user, const Bytes &number)
{
    for (MainOrder &main : m_orders) {
        if (main.user == user && main.number == number)
            return &main;
    }
    return nullptr;
}

std::pair<SimCardOrders::MainOrder *, SimCardOrders::BusinessOrder *> SimCardOrders::businessOrder(const std::string &user,
                                                                                         const Bytes &number)
{
    for (MainOrder &main : m_orders) {
        for (BusinessOrder &business : main.businessOrders) {
            // std::equal with four iterators also compares lengths, so only a number of exactly
            // eight bytes can match.
            if (main.user == user && std::equal(number.begin(), number.end(), business.number.begin(),
                                                business.number.end()))
                return {&main, &business};
        }
    }
    return {nullptr, nullptr};
}

std::pair<SimCardOrders::MainOrder *, SimCardOrders::PayOrder *> SimCardOrders::payOrder(const std::string &user,
                                                                               const Bytes &number)
{
    for (MainOrder &main : m_orders) {
        for (PayOrder &pay : main.payOrders) {
            if (main.user == user && pay.number == number)
                return {&main, &pay};
        }
    }
    return {nullptr, nullptr};
}

void SimCardOrders::settle(MainOrder &main, BusinessOrder &business, uint8_t state)
{
    // The main order follows this business order, while the pay orders and the other business
    // orders keep their own states.
    business.state = state;
    main.state = state;
}

void SimCardOrders::setAll(MainOrder &main, uint8_t state)
{
    main.state = state;
    for (BusinessOrder &business : main.businessOrders)
        business.state = state;
    for (PayOrder &pay : main.payOrders)
        pay.state = state;
}

std::vector<const SimCardOrders::MainOrder *> SimCardOrders::mainOrders(const std::string &user, uint8_t state,
                                                                  uint8_t cardAppType) const
{
    std::vector<const MainOrder *> found;
    for (const MainOrder &main : m_orders) {
        // A main order passes the type filter when any of its business orders has the card
        // application type; the state filter checks the main order's own state.
        const bool ofType = std::any_of(main.businessOrders.begin(), main.businessOrders.end(),
                                        [&](const BusinessOrder &b) { return b.cardAppType == cardAppType; });
        if (main.user == user && passes(main.state, state) && ofType)
            found.push_back(&main);
    }
    return found;
}

std::vector<std::pair<const SimCardOrders::MainOrder *, const SimCardOrders::BusinessOrder *>>
SimCardOrders::businessOrders(const std::string &user, uint8_t state, uint8_t cardAppType,
                           std::optional<uint8_t> type) const
{
    std::vector<std::pair<const MainOrder *, const BusinessOrder *>> found;
    for (const MainOrder &main : m_orders) {
        for (const BusinessOrder &business : main.businessOrders) {
            // Here the state filter checks each business order's own state, which settle can set
            // apart from the other business orders of the same main order.
            if (main.user == user && passes(business.state, state) && business.cardAppType == cardAppType
                && (!type || business.type == *type))
                found.emplace_back(&main, &business);
        }
    }
    return found;
}

std::vector<std::pair<const SimCardOrders::MainOrder *, const SimCardOrders::PayOrder *>>
SimCardOrders::payOrders(const std::string &user, uint8_t state) const
{
    std::vector<std::pair<const MainOrder *, const PayOrder *>> found;
    for (const MainOrder &main : m_orders) {
        for (const PayOrder &pay : main.payOrders) {
            if (main.user == user && passes(pay.state, state))
                found.emplace_back(&main, &pay);
        }
    }
    return found;
}
