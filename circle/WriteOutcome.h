#pragma once

#include <QString>

class HttpResult;

// How a write to the host (a moment, a comment, a care message) ended, as
// the user is told it: taken; answered without being taken; never delivered
// (the host could not be reached); or unknown (the request went out and no
// answer came: the host may hold it, so it is looked for before it goes
// again).
class WriteOutcome
{
public:
    enum class Kind { Accepted, Refused, Unreachable, Unknown };

    // What the user reads after an unknown end: the post may be there.
    static inline const QString kUnknownPublishText = QStringLiteral("网络超时，未能确认是否发布成功");
    static inline const QString kUnknownSendText = QStringLiteral("网络超时，未能确认是否发送成功");

    // The outcome of a write whose reply did not accept it.
    static Kind ofUnaccepted(const HttpResult &reply);
    // The outcome of a read-back whose reply could not be used: what was
    // looked for stays unknown unless the host could not be reached at all.
    static Kind ofFailedCheck(const HttpResult &reply);
};
