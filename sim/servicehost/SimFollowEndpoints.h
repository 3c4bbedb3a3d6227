#pragma once

class ServiceHostSim;

// "follow.do": getfollowlist (touserid: who follows the user), gettolist
// (fromuserid: whom the user follows), follow and unfollow (touserid,
// fromuserid). Any numeric ids; the state is ServiceHostState::relations.
class SimFollowEndpoints
{
public:
    static constexpr int kOk = 0;
    static constexpr int kRefused = 2;

    static void install(ServiceHostSim &host);
};
