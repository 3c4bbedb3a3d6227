#include "transit/TransitReply.h"

#include "service/ServiceDelivery.h"
#include "transit/TransitCardTools.h"

#include <QJsonDocument>
#include <QJsonObject>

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
