#pragma once

class ServiceHostSim;

// "moments.do", the calls around one's own moments, sharing the moments
// state of SimMomentEndpoints: addMoment (a raw-text POST whose body is the
// text; answers MomentId), getownmoments (one user's moments in the
// getmoments window), getcomment and addcomment (comments and replies to a
// comment, counted on their moment), getownreplycontent (what others wrote
// to the user) and getsentreplycontent (what the user wrote), built from
// those comments, and getmomentdetail (none for a deleted or hidden moment).
// Photos join a moment through the cloud upload of a storage.do token
// (SimUploadEndpoints).
class SimMomentReplyEndpoints
{
public:
    static void install(ServiceHostSim &host);
};
