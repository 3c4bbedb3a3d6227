#pragma once

class ServiceHostSim;

// The profile changes of the simulated host: the "app.do" GETs of the
// nickname, gender, height, weight and region, and the raw-text POSTs of
// the signature and the hobbies; and the deletion of an album photo. Each
// change answers RetCode 0 and keeps the value in the profile of the account
// of `qzUserId`, so a later login carries it; a request without a known
// user or with a value out of range answers 1 and keeps nothing.
class SimProfileEndpoints
{
public:
    static constexpr int kOk = 0;
    static constexpr int kRefused = 1;
    static constexpr int kDeleted = 1; // album.do "delalbum"
    static constexpr int kNotDeleted = 2;

    static void install(ServiceHostSim &host);
};
