#include "circle/RelativeAdd.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "circle/RelativeQrPayload.h"
#include "service/ServiceResult.h"

RelativeAdd::RelativeAdd(QObject *parent)
    : QObject(parent)
{
}

void RelativeAdd::lookUp(const QString &code)
{
    const auto scanned = RelativeQrPayload::read(code);
    if (!scanned) {
        emit notACard();
        return;
    }
    RelationService::whenAnswered(RelationRequests::userInfo(scanned->uid), this, [this](const QJsonObject &reply) {
        // A reply without a code reads 0, as every "RetCode" does.
        if (ServiceResult::read(reply) == RetCodeOk)
            m_user = reply;
        emit userAnswered();
    });
}

void RelativeAdd::add(const QString &code)
{
    const auto scanned = RelativeQrPayload::read(code);
    if (!scanned) {
        emit notACard();
        return;
    }
    // A reply without a code is no answer to tell the user of.
    RelationService::withRetCode(RelationRequests::addRelative(scanned->requestBody), this, [this](qint64 code) {
        if (code == RetCodeAlreadyRelative)
            emit added(Outcome::AlreadyRelative);
        else if (code == RetCodeOk)
            emit added(Outcome::RequestSent);
    });
}
