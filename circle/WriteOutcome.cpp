/*
 * Maps a finished write's WriteOnce outcome onto the four kinds the user is told, then picks the
 * sentence shown for a kind and for what was written. The timedOut flag is set only for Unknown,
 * from the reply's error, and selects the 网络超时 wording.
 */
#include "circle/WriteOutcome.h"

#include "service/ServiceDelivery.h"

WriteOutcome WriteOutcome::of(WriteOnce::Outcome outcome, const HttpResult &reply)
{
    switch (outcome) {
    case WriteOnce::Outcome::Accepted:
    case WriteOnce::Outcome::Found:
        return Kind::Accepted;
    case WriteOnce::Outcome::Refused:
    case WriteOnce::Outcome::NotSent:
        return Kind::Refused;
    case WriteOnce::Outcome::Unreachable:
        return Kind::Unreachable;
    case WriteOnce::Outcome::Unknown:
    case WriteOnce::Outcome::AskFirst:
        break;
    }
    // Unknown and AskFirst reach here; the flag comes from the reply, so a closed connection or a
    // server error gives false.
    return {Kind::Unknown, reply.error == HttpResult::Error::TimedOut};
}

QString WriteOutcome::text(Subject subject) const
{
    const bool moment = subject == Subject::Moment;
    switch (kind) {
    case Kind::Accepted:
        return {};
    case Kind::Refused:
        return moment ? kRefusedPublishText : kRefusedSendText;
    case Kind::Unreachable:
        return ServiceDelivery::kUnreachableText;
    case Kind::Unknown:
        break;
    }
    if (subject == Subject::CareMessage)
        return kUnknownCareText;
    if (moment)
        return timedOut ? kUnknownPublishText : kNotKnownPublishText;
    return timedOut ? kUnknownSendText : kNotKnownSendText;
}
