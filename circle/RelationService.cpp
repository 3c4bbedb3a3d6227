/*
 * Sends relation requests and calls the page back only for replies it can use. whenOk and
 * whenProfileOk call back only when the code read under their key equals RetCodeOk. whenAnswered
 * calls back on any ok result, and withRetCode passes on whatever code it finds. All other replies
 * are dropped without a call.
 */
#include "circle/RelationService.h"

#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

namespace {

void sendJudged(const HttpRequest &request, QObject *context, ServiceResultKey key, RelationService::Reply done)
{
    ServiceRequest::send(request, context, [key, done = std::move(done)](const HttpResult &result) {
        // A failed or refused reply ends here, and done is not called.
        if (RelationService::succeeded(result, key))
            done(result.json);
    });
}

} // namespace

void RelationService::whenOk(const HttpRequest &request, QObject *context, Reply done)
{
    sendJudged(request, context, ServiceResultKey::RetCode, std::move(done));
}

void RelationService::whenProfileOk(const HttpRequest &request, QObject *context, Reply done)
{
    // Profile replies carry their code under ErrCode instead of RetCode.
    sendJudged(request, context, ServiceResultKey::ErrCode, std::move(done));
}

void RelationService::whenAnswered(const HttpRequest &request, QObject *context, Reply done)
{
    ServiceRequest::send(request, context, [done = std::move(done)](const HttpResult &result) {
        // The reply's code is not looked at.
        if (result.ok())
            done(result.json);
    });
}

void RelationService::withRetCode(const HttpRequest &request, QObject *context, std::function<void(qint64)> done)
{
    ServiceRequest::send(request, context, [done = std::move(done)](const HttpResult &result) {
        if (!result.ok())
            return;
        // A reply without a code is no answer the page can act on.
        if (const std::optional<qint64> code = ServiceResult::find(result.json))
            done(*code);
    });
}

bool RelationService::succeeded(const HttpResult &result, ServiceResultKey key)
{
    // A missing code is no success: only an explicit 0 counts.
    return result.ok() && ServiceResult::find(result.json, key) == RetCodeOk;
}

qint64 RelationService::integer(const QJsonValue &value)
{
    return ServiceResult::integerValue(value);
}
