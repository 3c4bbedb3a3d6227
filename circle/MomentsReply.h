#pragma once

#include "platform/net/HttpResult.h"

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
    // In an accepted moments list: the newest moment of `posterId` whose
    // text is `text`, made at `sinceMs` or later.
    static std::optional<qint64> heldMoment(const HttpResult &result, qint64 posterId, const QString &text,
                                            qint64 sinceMs);
    // In an accepted comments list: whether a comment of `fromUserId` with
    // `text` on the comment `replyCommentId` (0: on the moment itself), made
    // at `sinceMs` or later.
    static bool holdsComment(const HttpResult &result, qint64 fromUserId, qint64 replyCommentId, const QString &text,
                             qint64 sinceMs);
};
