#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"
#include "service/ServiceResult.h"

#include <QJsonObject>

#include <functional>
#include <optional>

class QObject;

// Sends the people pages' requests (built by RelationRequests) and judges
// their replies: a call counts only when the reply arrived and carries the
// result code 0. Failures are silent, as the pages show nothing for them.
class RelationService
{
public:
    using Reply = std::function<void(const QJsonObject &reply)>;

    // `done` runs with the reply when its RetCode is 0, unless `context` is gone.
    static void whenOk(const HttpRequest &request, QObject *context, Reply done);
    // `done` runs with any reply that arrived (getunread is read whatever its code).
    static void whenAnswered(const HttpRequest &request, QObject *context, Reply done);
    // The profile reply carries its code under ErrCode.
    static void whenProfileOk(const HttpRequest &request, QObject *context, Reply done);
    // `done` runs with the reply's RetCode; nothing runs when no reply or no code arrived.
    static void withRetCode(const HttpRequest &request, QObject *context, std::function<void(qint64)> done);
    // The reply arrived and carries the code 0 under `key`.
    static bool succeeded(const HttpResult &result, ServiceResultKey key = ServiceResultKey::RetCode);

    // A reply field read as a 64-bit integer; a missing or unreadable value reads 0.
    static qint64 integer(const QJsonValue &value);
};
