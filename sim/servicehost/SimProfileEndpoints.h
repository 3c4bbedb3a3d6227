#pragma once

class ServiceHostSim;

// The profile changes of the simulated host: the "app.do" GETs of the
// nickname, gender, height, weight and region, and the raw-text POSTs of
// the signature and the hobbies; and the deletion of an album photo. Each answers RetCode 0 and
// keeps the value for the user of `qzUserId`; a request without a user id
// or with a value out of range answers 1 and keeps nothing.
class SimProfileEndpoints
{
public:
    static constexpr int kOk = 0;
    static constexpr int kRefused = 1;
    static constexpr int kDeleted = 1; // album.do "delalbum"
    static constexpr int kNotDeleted = 2;

    static void install(ServiceHostSim &host);
};
