#include "service/ServiceDelivery.h"

namespace {

// A write answered 301, 302 or 303, which point to another page: after a
// 303 the host carried the write out, after a 301 or 302 it may have (a
// gateway that passed it on). What the page they point to says is not the
// write's answer, so its own end is not known.
bool pointsElsewhere(int status)
{
    return status == 301 || status == 302 || status == 303;
}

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
        // The host read no whole request: it holds nothing of it.
        if (result.hostReadNoRequest())
            return Outcome::NotDelivered;
        // A gateway that gave up (502, 504) or a server that failed may have
        // passed the request on or carried it out before it failed.
        return result.httpStatus / 100 == 5 || pointsElsewhere(result.httpStatus) ? Outcome::Unknown
                                                                                  : Outcome::Answered;
    default:
        return Outcome::Answered;
    }
}
