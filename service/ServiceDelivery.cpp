#include "service/ServiceDelivery.h"

namespace {

// The host read no whole request (HttpClient has sent it once more already).
constexpr int kRequestTimeoutStatus = 408;

} // namespace

ServiceDelivery::Outcome ServiceDelivery::of(const HttpResult &result)
{
    switch (result.error) {
    case HttpResult::Error::NotSent:
    case HttpResult::Error::Unreachable:
        return Outcome::NotDelivered;
    case HttpResult::Error::Network:
    case HttpResult::Error::TimedOut:
    case HttpResult::Error::Cancelled:
        return Outcome::Unknown;
    case HttpResult::Error::HttpStatus:
        if (result.httpStatus == kRequestTimeoutStatus)
            return Outcome::NotDelivered;
        // A gateway that gave up (502, 504) or a server that failed may have
        // passed the request on or carried it out before it failed.
        return result.httpStatus / 100 == 5 ? Outcome::Unknown : Outcome::Answered;
    default:
        return Outcome::Answered;
    }
}
