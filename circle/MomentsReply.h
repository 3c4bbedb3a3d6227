#pragma once

#include "platform/net/HttpResult.h"
#include "service/UnknownWrite.h"

#include <QString>

#include <optional>

// Judges a reply of the moments calls: only RetCode 0 of a usable reply is
// success.
class MomentsReply
{
public:
    enum class Outcome { Ok, Refused, Failed };
    static Outcome judge(const HttpResult &result);
    // A write (new moment, comment) counts only with a RetCode of 0 present.
    static bool accepted(const HttpResult &result);
    // The id of a moment addMoment created; none unless accepted with one.
    static std::optional<qint64> createdMomentId(const HttpResult &result);

    // What a new moment or comment is to the look-up of a write whose result
    // is not known: its kind, where it went, and its text as the host holds it
    // (UnknownWrite::contentOf), the same for a write and for a listed item.
    static QString momentContent(const QString &heldText);
    static QString commentContent(qint64 momentId, qint64 replyCommentId, const QString &heldText);
    // An accepted moments list as such a look-up sees it: the moments of
    // `posterId`, with the host's time stamps; none when not accepted.
    static std::optional<QList<UnknownWrite::Listed>> ownMoments(const HttpResult &result, qint64 posterId);
    // An accepted comments list of the moment `momentId`: the comments of
    // `fromUserId`; none when not accepted.
    static std::optional<QList<UnknownWrite::Listed>> commentsOf(const HttpResult &result, qint64 momentId,
                                                                 qint64 fromUserId);
};
