/*
 * Maps a write's reply to its end: the caller's done verdict wins, and otherwise ServiceDelivery's
 * outcome picks refused, not delivered or unknown.
 */
#include "service/WriteEnd.h"

#include "service/ServiceDelivery.h"

WriteEnd::Kind WriteEnd::of(const HttpResult &reply, bool done)
{
    if (done)
        return Kind::Done;
    switch (ServiceDelivery::of(reply)) {
    case ServiceDelivery::Outcome::Answered:
        return Kind::Refused;
    case ServiceDelivery::Outcome::NotDelivered:
        return Kind::NotDelivered;
    case ServiceDelivery::Outcome::Unknown:
        break;
    }
    return Kind::Unknown;
}
