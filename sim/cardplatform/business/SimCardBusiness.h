#pragma once

#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/SimCardCall.h"
#include "sim/cardplatform/SimCardReply.h"
#include "sim/cardplatform/business/SimCardOrders.h"
#include "sim/cardplatform/business/SimCardUsers.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The business state of one simulated platform: its users and their orders,
// who is signed in on which session, what terminals reported, and the
// controls a test uses. Handlers and tests reach it under the platform's
// state lock (CardPlatformSim::lockState).
struct SimCardBusiness
{
    struct Feedback
    {
        std::string title;
        std::optional<uint8_t> infoType;
        std::string osVersion;
        std::string modelNumber;
        std::string basebandVersion;
        std::string appVersion;
        std::string content;
    };

    using Body = std::function<SimCardReply(SimCardBusiness &, SimCardCall &)>;

    SimCardUsers users;
    SimCardOrders orders;
    // Session id → the platform user signed in on it.
    std::map<uint32_t, std::string> signedIn;
    std::vector<Feedback> feedback;
    // The SEIDs of the cards personalised by the platform.
    std::vector<std::vector<uint8_t>> issuedCards;
    // The clock of order dates; the system's unless a test sets one.
    std::function<std::time_t()> clock;
    size_t invoiceTokenSize = 16;
    uint64_t invoiceSerial = 0;
    // The company code sign-in, registration and the user query must carry.
    std::string companyCode;
    // The key the MAC2 of every load is computed under (the platform's material).
    std::vector<uint8_t> loadKey;

    static SimCardBusiness &of(CardPlatformSim &sim) { return sim.extension<SimCardBusiness>(); }

    // The next message with the code is refused with the status, whatever it
    // asks (the five statuses the client maps among them).
    void refuseNext(uint16_t code, uint16_t status) { m_refusals[code] = status; }
    // The payment plugin's success for a pay order's transaction number.
    bool markPaid(const std::string &transactionNumber) { return orders.markPaid(transactionNumber); }

    std::time_t now() const { return clock ? clock() : std::time(nullptr); }
    // The user signed in on the call's session, "" when none.
    std::string userOf(const SimCardCall &call) const;
    bool companyMatches(const SimCardCall &call) const;

    // Adds a handler that first answers a refusal a test asked for and, when
    // the message is a signed-in user's business, 10 09 without a user.
    static void add(CardPlatformSim &sim, uint16_t code, bool needsUser, Body body);

private:
    std::optional<uint16_t> takeRefusal(uint16_t code);

    std::map<uint16_t, uint16_t> m_refusals;
};
