#include "circle/RelationService.h"

#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

namespace {

void sendJudged(const HttpRequest &request, QObject *context, ServiceResultKey key, RelationService::Reply done)
{
    ServiceRequest::send(request, context, [key, done = std::move(done)](const HttpResult &result) {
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
    sendJudged(request, context, ServiceResultKey::ErrCode, std::move(done));
}

void RelationService::whenAnswered(const HttpRequest &request, QObject *context, Reply done)
{
    ServiceRequest::send(request, context, [done = std::move(done)](const HttpResult &result) {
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

bool RelationService::holdsCareMessage(const HttpResult &result, qint64 fromUserId, const QString &text,
                                       qint64 sinceMs)
{
    if (!succeeded(result))
        return false;
    constexpr qint64 kCareMessage = 0;
    for (const QJsonValue &item : result.json.value(QStringLiteral("messages")).toArray()) {
        const QJsonObject message = item.toObject();
        if (integer(message.value(QStringLiteral("MessageType"))) == kCareMessage
            && integer(message.value(QStringLiteral("UserId"))) == fromUserId
            && message.value(QStringLiteral("MessageText")).toString() == text
            && integer(message.value(QStringLiteral("UpdateTime"))) >= sinceMs)
            return true;
    }
    return false;
}

qint64 RelationService::integer(const QJsonValue &value)
{
    return ServiceResult::integerValue(value);
}
