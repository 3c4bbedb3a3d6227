#include "transit/TransitReply.h"

#include "service/ServiceDelivery.h"
#include "transit/TransitCardTools.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A host that gave up waiting for the request, on a fresh connection too:
// the ask did not get through, nothing was refused.
constexpr int kRequestTimeout = 408;

} // namespace

TransitReply::ActivationCode TransitReply::actCode(const HttpResult &result)
{
    ActivationCode judged;
    if (!result.ok()) {
        // Refused, cut, late or not the host's reply: without its code the
        // platform would refuse the opening with an error no one can read.
        const bool refused = result.error == HttpResult::Error::HttpStatus && result.httpStatus / 100 == 4
                             && result.httpStatus != kRequestTimeout;
        if (refused)
            judged.failure = kRefusedText;
        else if (ServiceDelivery::of(result) == ServiceDelivery::Outcome::NotDelivered)
            judged.failure = kNoConnectionText;
        else
            judged.failure = kAskFailedText;
        return judged;
    }
    QJsonObject object = result.json;
    if (object.isEmpty())
        object = QJsonDocument::fromJson(result.body).object();
    const QJsonValue code = object.value(QStringLiteral("actcode"));
    if (!code.isString()) {
        judged.failure = kRefusedText;
        return judged;
    }
    judged.code = TransitCardTools::stringToByteData(code.toString());
    return judged;
}
