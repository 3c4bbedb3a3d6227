#include "circle/WriteOutcome.h"

#include "service/ServiceDelivery.h"

WriteOutcome::Kind WriteOutcome::ofUnaccepted(const HttpResult &reply)
{
    switch (ServiceDelivery::of(reply)) {
    case ServiceDelivery::Outcome::Answered:
        return Kind::Refused;
    case ServiceDelivery::Outcome::NotDelivered:
        return Kind::Unreachable;
    case ServiceDelivery::Outcome::Unknown:
        break;
    }
    return Kind::Unknown;
}

WriteOutcome::Kind WriteOutcome::ofFailedCheck(const HttpResult &reply)
{
    return ServiceDelivery::of(reply) == ServiceDelivery::Outcome::NotDelivered ? Kind::Unreachable : Kind::Unknown;
}
