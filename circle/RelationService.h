#pragma once

#include "platform/net/HttpRequest.h"

#include <QJsonObject>

#include <functional>

class QObject;

// Sends the people pages' requests (built by RelationRequests) and judges
// their replies: a call counts only when the reply arrived and its result
// code is 0. Failures are silent, as the pages show nothing for them.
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
    // `done` runs with the reply's RetCode, or nothing when none arrived.
    static void withRetCode(const HttpRequest &request, QObject *context, std::function<void(qint64)> done);

    // A reply field read as a 64-bit integer; a missing or unreadable value reads 0.
    static qint64 integer(const QJsonValue &value);
};
