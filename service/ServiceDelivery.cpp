#include "service/ServiceDelivery.h"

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
    default:
        return Outcome::Answered;
    }
}
