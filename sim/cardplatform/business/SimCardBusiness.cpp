/*
 * Helpers of the simulated platform's business state: the user signed in on a call's session, the
 * company check, and the wrapper that every business handler is registered through.
 */
#include "sim/cardplatform/business/SimCardBusiness.h"

#include "sim/cardplatform/business/SimCardBusinessStatus.h"
#include "sim/cardplatform/business/SimCardItems.h"

#include "cardclient/core/FM_TLV_TAG.h"

std::string SimCardBusiness::userOf(const SimCardCall &call) const
{
    const auto found = signedIn.find(call.sessionId());
    return found != signedIn.end() ? found->second : std::string();
}

bool SimCardBusiness::companyMatches(const SimCardCall &call) const
{
    // An empty companyCode accepts any code the call carries.
    return companyCode.empty() || SimCardItems::text(call, FM_TAG_COMPANY_CODE) == companyCode;
}

std::optional<uint16_t> SimCardBusiness::takeRefusal(uint16_t code)
{
    const auto found = m_refusals.find(code);
    if (found == m_refusals.end())
        return std::nullopt;
    const uint16_t status = found->second;
    // Each refusal is used once; erasing it lets the next message with that code through.
    m_refusals.erase(found);
    return status;
}

void SimCardBusiness::add(CardPlatformSim &sim, uint16_t code, bool needsUser, Body body)
{
    // The handler keeps a reference to the business, so the business must live as long as the
    // sim's handlers.
    SimCardBusiness &business = of(sim);
    sim.addHandler(code, [&business, needsUser, body = std::move(body)](SimCardCall &call) {
        // A refusal queued by a test is answered before the sign-in check.
        if (const auto status = business.takeRefusal(call.code()))
            return SimCardReply::refused(*status);
        if (needsUser && business.userOf(call).empty())
            return SimCardReply::refused(SimCardBusinessStatus::kNotSignedIn);
        return body(business, call);
    });
}
