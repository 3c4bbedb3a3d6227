// The simulated platform's card operations, each run as card scripts on the
// terminal's card: loading a paid recharge, settling a load whose outcome is
// unknown, personalising an opened card, deleting the card application.

#include "sim/cardplatform/SimCardModules.h"
#include "sim/cardplatform/business/SimCardBusiness.h"
#include "sim/cardplatform/business/SimCardBusinessScripts.h"
#include "sim/cardplatform/business/SimCardBusinessStatus.h"
#include "sim/cardplatform/business/SimCardItems.h"

#include "cardclient/core/FM_MSG.h"
#include "cardclient/core/FM_TLV_TAG.h"

#include <algorithm>

namespace {

using namespace SimCardItems;
namespace Status = SimCardBusinessStatus;
using Outcome = SimCardBusinessScripts::Outcome;

// A paid order, or one whose load failed, is loaded in two rounds:
// INITIALIZE FOR LOAD, then CREDIT FOR LOAD with the MAC2 computed from the
// card's answer. One already loaded is refused. A first round that did not
// end well credited nothing, so the load failed; so did one the card refused.
// A credit that stopped without a refusal may or may not have reached the
// card, so its state is unknown until it is settled.
SimCardReply recharge(SimCardBusiness &business, SimCardCall &call)
{
    const auto [main, order] = business.orders.businessOrder(business.userOf(call), bytes(call, FM_TAG_ORDER_NO));
    if (!order || order->type != SimCardOrders::kRecharge)
        return SimCardReply::refused(Status::kNoSuchOrder);
    if (order->state == SimCardOrders::kSucceeded)
        return SimCardReply::refused(Status::kTradeSucceeded);
    if (order->state != SimCardOrders::kPaid && order->state != SimCardOrders::kFailed)
        return SimCardReply::refused(Status::kOrderUnpaid);
    const SimCardScript initialize = SimCardBusinessScripts::initializeForLoad(order->amount);
    const std::optional<SimCardScriptAnswer> initialized = call.runScript(initialize);
    std::optional<SimCardScript> credit;
    if (SimCardBusinessScripts::outcomeOf(initialize, initialized) == Outcome::Done) {
        credit = SimCardBusinessScripts::creditForLoad(business.loadKey, *initialized, order->amount, business.now());
        order->loadSequence = SimCardBusinessScripts::loadSequenceOf(*initialized);
    }
    if (!credit) {
        SimCardOrders::settle(*main, *order, SimCardOrders::kFailed);
        return SimCardReply::refused(Status::kOrderFailed);
    }
    switch (SimCardBusinessScripts::outcomeOf(*credit, call.runScript(*credit))) {
    case Outcome::Done:
        SimCardOrders::settle(*main, *order, SimCardOrders::kSucceeded);
        return SimCardReply::done();
    case Outcome::Refused:
        SimCardOrders::settle(*main, *order, SimCardOrders::kFailed);
        break;
    case Outcome::Unknown:
        SimCardOrders::settle(*main, *order, SimCardOrders::kUnknown);
        break;
    }
    return SimCardReply::refused(Status::kOrderFailed);
}

// An order of unknown state is settled by the card's own proof: it was
// loaded only when the card's newest load record is this order's load (its
// amount, and the online sequence its first round was answered with + 1);
// an older load, another order's or none means it was not. A card that
// cannot be read proves nothing, and the order stays unknown. Other orders
// need nothing.
SimCardReply settleUnsolved(SimCardBusiness &business, SimCardCall &call)
{
    const auto [main, order] = business.orders.businessOrder(business.userOf(call), bytes(call, FM_TAG_ORDER_NO));
    if (!order)
        return SimCardReply::refused(Status::kNoSuchOrder);
    if (order->state != SimCardOrders::kUnknown)
        return SimCardReply::done();
    const SimCardScript script = SimCardBusinessScripts::loadRecords();
    const SimCardBusinessScripts::NewestLoad newest = SimCardBusinessScripts::newestLoad(script, call.runScript(script));
    using Found = SimCardBusinessScripts::NewestLoad::Found;
    if (newest.found == Found::Unread)
        return SimCardReply::refused(Status::kOrderFailed);
    const bool loaded = newest.found == Found::Load && order->loadSequence && newest.sequence == *order->loadSequence
        && newest.amount == order->amount;
    SimCardOrders::settle(*main, *order, loaded ? SimCardOrders::kSucceeded : SimCardOrders::kFailed);
    return SimCardReply::done();
}

SimCardReply personalise(SimCardBusiness &business, SimCardCall &call)
{
    const auto [main, order] = business.orders.businessOrder(business.userOf(call), bytes(call, FM_TAG_ORDER_NO));
    if (!order || order->type != SimCardOrders::kIssue)
        return SimCardReply::refused(Status::kNoSuchOrder);
    if (order->state == SimCardOrders::kSucceeded)
        return SimCardReply::refused(Status::kCardPersonalised);
    if (order->state != SimCardOrders::kPaid)
        return SimCardReply::refused(Status::kOrderUnpaid);
    for (const SimCardScript &script : SimCardBusinessScripts::personalisation()) {
        if (SimCardBusinessScripts::outcomeOf(script, call.runScript(script)) != Outcome::Done)
            return SimCardReply::refused(Status::kPersonalisationFailed);
    }
    SimCardOrders::settle(*main, *order, SimCardOrders::kSucceeded);
    const auto seid = call.item(FM_TAG_SEID);
    business.issuedCards.push_back(seid ? *seid : order->seid);
    return SimCardReply::done();
}

SimCardReply deleteApp(SimCardBusiness &business, SimCardCall &call)
{
    const SimCardScript script = SimCardBusinessScripts::deleteApplication();
    if (SimCardBusinessScripts::outcomeOf(script, call.runScript(script)) != Outcome::Done)
        return SimCardReply::refused(Status::kCardCloseFailed);
    std::erase(business.issuedCards, bytes(call, FM_TAG_SEID));
    const uint8_t deleted = 0x01;
    return SimCardReply::done(item(FM_TAG_EXTENSION, std::span(&deleted, 1)));
}

const bool registered = SimCardModules::add([](CardPlatformSim &sim) {
    SimCardBusiness::of(sim).loadKey = sim.material().loadKey;
    SimCardBusiness::add(sim, FM_MSG_RECHARGE_3011, true, recharge);
    SimCardBusiness::add(sim, FM_MSG_UNSOLVED_ORDER_3021, true, settleUnsolved);
    SimCardBusiness::add(sim, FM_MSG_APPLY_ISSUE_8812, true, personalise);
    SimCardBusiness::add(sim, FM_MSG_APP_MAINTENANCE_8841, true, deleteApp);
});

} // namespace
