#include "transit/TransitReply.h"

#include "service/ServiceDelivery.h"
#include "transit/TransitCardTools.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject objectOf(const HttpResult &result)
{
    return result.json.isEmpty() ? QJsonDocument::fromJson(result.body).object() : result.json;
}

} // namespace

TransitReply::ActivationCode TransitReply::actCode(const HttpResult &result)
{
    ActivationCode judged;
    if (!result.ok()) {
        // Refused, cut, late or not the host's reply: without its code the
        // platform would refuse the opening with an error no one can read.
        // A 408 (on a fresh connection too) is no refusal: the ask did not get through.
        const bool refused = result.error == HttpResult::Error::HttpStatus && result.httpStatus / 100 == 4
                             && !result.hostReadNoRequest();
        if (refused)
            judged.failure = kRefusedText;
        else if (ServiceDelivery::of(result) == ServiceDelivery::Outcome::NotDelivered)
            judged.failure = kNoConnectionText;
        else
            judged.failure = kAskFailedText;
        return judged;
    }
    const QJsonObject object = objectOf(result);
    const QJsonValue code = object.value(QStringLiteral("actcode"));
    if (!code.isString()) {
        judged.failure = kRefusedText;
        return judged;
    }
    judged.code = TransitCardTools::stringToByteData(code.toString());
    return judged;
}

std::optional<bool> TransitReply::issueRecorded(const HttpResult &result)
{
    if (!result.ok())
        return std::nullopt;
    const QJsonObject object = objectOf(result);
    const QJsonValue issued = object.value(QStringLiteral("issued"));
    if (object.value(QStringLiteral("RetCode")).toInteger(-1) != 0 || !issued.isDouble())
        return std::nullopt;
    return issued.toInteger() != 0;
}
