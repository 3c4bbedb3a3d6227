/*
 * Checks the shared client manager when no platform configuration exists. It covers stub calls
 * that answer false, argument-size limits enforced before any network attempt, and the C reader
 * callbacks fm_apdu_transmit, fm_apdu_connect and fm_apdu_disconnect. These callbacks forward to
 * whichever APDU handler is installed at the moment of the call. Because the manager is one shared
 * instance, TearDown clears the handler so that one test's handler does not reach the next.
 */
#include "tests/cardclient/CardTestBytes.h"
#include "tests/cardclient/CardTestSetup.h"
#include "tests/cardclient/RaisedError.h"
#include "tests/cardclient/ScriptedApduHandler.h"

#include "cardclient/FMBusinessException.h"
#include "cardclient/FMNfcosClientManager.h"
#include "cardclient/FMReaderCallbacks.h"
#include "cardclient/core/FM_ERROR.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class FMNfcosClientManagerTest : public CardClientTest
{
protected:
    void TearDown() override
    {
        // The handler is cleared before the base teardown, since sharedInstance keeps it across
        // tests.
        manager().setApduHandler(nullptr);
        CardClientTest::TearDown();
    }

    static FMNfcosClientManager &manager() { return FMNfcosClientManager::sharedInstance(); }

    // Gives the error id of whatever the call throws, so refusals compare like return values.
    static int32_t raised(const std::function<void()> &call) { return raisedErrorId(call); }
};

using FMNfcosClientManagerLocal = FMNfcosClientManagerTest;

TEST_F(FMNfcosClientManagerLocal, StubsAnswerNothingAtOnce)
{
    // Each stub returns false at once, without raising.
    EXPECT_FALSE(manager().applyActPayWithAmount(100, hex("01"), 3, hex("02"), 1));
    EXPECT_FALSE(manager().applyIssueWithProduct("p", hex("01"), hex("02"), 0, "Z315", 1));
    EXPECT_FALSE(manager().queryVersion());
    EXPECT_FALSE(manager().getNotices());
    EXPECT_FALSE(manager().setAppWithType(1, hex("01"), hex("02"), "Z315", 0));
    EXPECT_FALSE(manager().queryActivitiesByCardAppType(1, "C"));
}

TEST_F(FMNfcosClientManagerLocal, PasswordChangeWithoutASignedInUserIsMinusOne)
{
    EXPECT_EQ(manager().curUser(), "");
    // With nobody signed in the change answers -1, even for a 40-character new password that would
    // otherwise be refused as a bad argument.
    EXPECT_EQ(manager().modifyPassword("old", "new"), -1);
    EXPECT_EQ(manager().modifyPassword("old", std::string(40, 'x')), -1);
}

// Without a configuration every attempt to reach the platform ends in -1
// (no configuration file), so FM_ERR_BAD_ARGUMENT shows the argument was
// refused before anything was tried.
TEST_F(FMNfcosClientManagerLocal, ArgumentsLongerThanTheirHoldersAreRefusedBeforeAnythingIsTried)
{
    // An 8-byte order number; the 7-byte one below is refused wherever an order number is taken.
    const FMData order = hex("20 26 01 31 00 00 00 07");
    const FMData appNo = hex("10 00 00 00 00 00 00 01");
    const FMData long257(257, 0x31);
    const FMData short7 = hex("20 26 01 31 00 00 00");
    auto &m = manager();
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"main order number of 257 bytes", [&] { m.queryMainOrderByNumber(long257); }},
        {"pay order number of 257 bytes", [&] { m.queryPayOrderByNumber(long257); }},
        {"refund of 257 bytes", [&] { m.doRefundForOrder(long257); }},
        {"invoice of 257 bytes", [&] { m.getInvoiceTokenForOrder(long257); }},
        {"activation code of 257 bytes", [&] { m.applyIssueWithAmount(0, long257, hex("5E"), 0, "Z315", 1); }},
        {"SEID of 257 bytes", [&] { m.applyIssueWithAmount(0, hex("AC"), long257, 0, "Z315", 1); }},
        {"device module of 256 bytes", [&] { m.applyIssueWithAmount(0, hex("AC"), hex("5E"), 0, std::string(256, 'd'), 1); }},
        {"issue SEID of 257 bytes", [&] { m.doIssueForOrder(order, 1, long257, {}); }},
        {"card number of 129 bytes as text", [&] { m.applyPayWithAmount(100, 3, FMData(129, 1), 1); }},
        {"pay without card number", [&] { m.applyPayWithAmount(100, 3, {}, 1); }},
        {"recharge without card number", [&] { m.rechargeForOrder(order, {}); }},
        {"recharge of a 7-byte order", [&] { m.rechargeForOrder(short7, appNo); }},
        {"unsolved 7-byte order", [&] { m.doUnsolvedOrder(short7, appNo); }},
        {"issue of a 7-byte order", [&] { m.doIssueForOrder(short7, 1, hex("5E"), {}); }},
        {"business order query of 7 bytes", [&] { m.queryBusinessOrderByNumber(short7); }},
        {"maintenance check data of 257 bytes", [&] { m.deleteAppWithType(1, long257, hex("5E"), "Z315"); }},
    };
    // Each case is labelled by its name, so a failure shows which argument got past the check.
    for (const auto &[name, call] : cases)
        EXPECT_EQ(raised(call), FM_ERR_BAD_ARGUMENT) << name;

    // The same calls with arguments that fit get as far as the missing configuration.
    EXPECT_EQ(raised([&] { m.rechargeForOrder(order, appNo); }), -1);
    EXPECT_EQ(raised([&] { m.queryBusinessOrdersStartingFrom(0, 10, 1, 1, 2); }), -1);
}

TEST_F(FMNfcosClientManagerLocal, TransmitCallbackCopiesOnlyWhatFitsTheReadersBuffer)
{
    auto handler = std::make_shared<ScriptedApduHandler>();
    handler->answer({}, hex("6F 10 90 00"));
    manager().setApduHandler(handler);
    const FMData command = hex("00 A4 04 00");
    // Eight bytes of room, preset to 0xEE so that any write past an answer is visible.
    std::vector<uint8_t> buffer(8, 0xEE);

    int length = static_cast<int>(buffer.size());
    // A 4-byte answer fits: it is copied, length becomes 4, and the call returns 0.
    EXPECT_EQ(fm_apdu_transmit(4, command.data(), &length, buffer.data()), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(toVector(std::span(buffer).first(4)), hex("6F 10 90 00"));
    EXPECT_EQ(handler->sent(), std::vector<FMData>{command});

    handler->answer({}, FMData(9, 0x61));
    length = static_cast<int>(buffer.size());
    // A 9-byte answer exceeds the 8 bytes of room: the call returns nonzero, length becomes 0, and
    // nothing is copied.
    EXPECT_NE(fm_apdu_transmit(4, command.data(), &length, buffer.data()), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[4], 0xEE) << "nothing is copied past the room";

    handler->answer({}, std::nullopt);
    length = static_cast<int>(buffer.size());
    // No answer from the handler still returns 0, with length 0.
    EXPECT_EQ(fm_apdu_transmit(4, command.data(), &length, buffer.data()), 0);
    EXPECT_EQ(length, 0);

    manager().setApduHandler(nullptr);
    length = static_cast<int>(buffer.size());
    // With no handler, transmit returns 0 with length 0, and connect returns 0.
    EXPECT_EQ(fm_apdu_transmit(4, command.data(), &length, buffer.data()), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(fm_apdu_connect(), 0);
    fm_apdu_disconnect();
}

TEST_F(FMNfcosClientManagerLocal, ConnectAndDisconnectReachTheHandlerInPlaceAtTheCall)
{
    auto first = std::make_shared<ScriptedApduHandler>();
    auto second = std::make_shared<ScriptedApduHandler>();
    second->connectable = false;
    manager().setApduHandler(first);
    // connect returns 1 through a handler that connects, and 0 through the one set to refuse.
    EXPECT_EQ(fm_apdu_connect(), 1);
    manager().setApduHandler(second);
    EXPECT_EQ(fm_apdu_connect(), 0);
    fm_apdu_disconnect();
    // disconnect reaches only the handler in place at that call, the second one.
    EXPECT_EQ(first->disconnects, 0);
    EXPECT_EQ(second->disconnects, 1);
}

} // namespace
