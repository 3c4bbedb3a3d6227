#pragma once

class ServiceHostSim;

// The transit card's two calls, "traffic.do": "newissuerecordnormal"
// (devicemac, seid) answers {actcode} with the card's activation code as
// upper-case hexadecimal, by the rule the simulated card platform shares
// (sim/cardplatform/business/SimActivationCode.h); a SEID that is not
// hexadecimal gets no code. "issuesucess" (devicemac, seid) is recorded in
// ServiceHostState::openedCards and answered {RetCode 0}. "issuerecord"
// (devicemac, seid) reads that record back: {RetCode 0, issued 0 or 1}, 1
// once an "issuesucess" of that band and card was recorded; RetCode 1 for a
// SEID that is not hexadecimal or no band.
class SimTrafficEndpoints
{
public:
    static void install(ServiceHostSim &host);
};
