#pragma once

#include "service/WriteOnce.h"

#include <QMetaType>
#include <QString>

class HttpResult;

// How a write to the host (a moment, a comment, a care message) ended, as
// the user is told it: taken (or found taken); answered without being taken;
// never delivered (the host could not be reached); or unknown (the request
// went out and no whole answer came, or a server error answered: the host
// may hold it, so it is looked for before it goes again). An unknown end
// says "网络超时" only when no answer came within the time-out; a closed
// connection or a server error says only that the result is not known.
class WriteOutcome
{
    Q_GADGET
public:
    enum class Kind { Accepted, Refused, Unreachable, Unknown };
    Q_ENUM(Kind)
    // What was written, for the words the user reads.
    enum class Subject { Moment, Comment, CareMessage };

    static inline const QString kUnknownPublishText = QStringLiteral("网络超时，未能确认是否发布成功");
    static inline const QString kNotKnownPublishText = QStringLiteral("未能确认是否发布成功");
    static inline const QString kUnknownSendText = QStringLiteral("网络超时，未能确认是否发送成功");
    static inline const QString kNotKnownSendText = QStringLiteral("未能确认是否发送成功");
    // A care message cannot be looked up: the relative may have it.
    static inline const QString kUnknownCareText = QStringLiteral("未能确认是否发送成功，留言可能已送达");
    static inline const QString kRefusedPublishText = QStringLiteral("发布失败");
    static inline const QString kRefusedSendText = QStringLiteral("发送失败");

    WriteOutcome() = default;
    WriteOutcome(Kind kind, bool timedOut = false)
        : kind(kind)
        , timedOut(timedOut)
    {
    }

    Kind kind = Kind::Accepted;
    // Unknown because no whole answer came within the request's time-out.
    bool timedOut = false;

    // The end of a write (WriteOnce) as the user is told it: found on the
    // host counts as taken, a write that waited for a listing the host
    // answered without as refused (nothing went), and one that may have
    // arrived before as unknown.
    static WriteOutcome of(WriteOnce::Outcome outcome, const HttpResult &reply);
    // What the user reads after a write that was not taken; empty after one
    // that was.
    QString text(Subject subject) const;
};

Q_DECLARE_METATYPE(WriteOutcome)
