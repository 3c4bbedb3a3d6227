#pragma once

#include "platform/net/HttpRequest.h"

#include <QList>
#include <QString>

// "direction" of the moment list calls, relative to "searchtime".
enum class MomentSearchDirection { MomentSearchOlder = 1, MomentSearchNewer = 2 };

// The window of a moment list call.
struct MomentWindow
{
    qint64 searchTime = 0;
    MomentSearchDirection direction = MomentSearchDirection::MomentSearchOlder;
    qint64 downloadLimit = 0;

    bool operator==(const MomentWindow &) const = default;
};

// The moments calls to the service host (`moments.do`). The own user is the
// stored UserId, sent as qzUserId; gettopshow names no user.
class CircleRequests
{
public:
    static inline const QString MomentsPath = QStringLiteral("moments.do");
    static constexpr qint64 FeedPageSize = 30;
    static constexpr qint64 NewerMomentsLimit = 1000;
    static constexpr qint64 OwnMomentsLimit = 100;
    static constexpr qint64 ReplyNoticesLimit = 100;

    // The feed's refresh: the newest FeedPageSize before now when no
    // firstMomentTime is known, else up to NewerMomentsLimit after it.
    static MomentWindow refreshWindow(qint64 firstMomentTime, qint64 nowMs);
    // The feed's pull-up: FeedPageSize older than the last shown moment
    // (0 with an empty feed).
    static MomentWindow moreWindow(qint64 lastPosterTime);

    static HttpRequest getMoments(const MomentWindow &window);
    static HttpRequest getMomentsExtra(const QList<qint64> &momentIds);
    static HttpRequest getTopShow();
    // A search time later than any moment's (the year 2100).
    static constexpr qint64 LatestSearchTime = 4102444800000;

    static HttpRequest likeMoment(qint64 momentId, bool like);
    static HttpRequest check(qint64 momentId);
    static HttpRequest delMoments(qint64 momentId);

    // A new moment: the text is the body, every backslash removed.
    static HttpRequest addMoment(const QString &text);
    static QString withoutBackslashes(const QString &text);
    // One user's newest OwnMomentsLimit moments before `nowMs`.
    static HttpRequest getOwnMoments(const QString &userId, qint64 nowMs);
    // One user's newest OwnMomentsLimit moments, whatever the host's clock
    // says: asked before a time no clock has reached.
    static HttpRequest getNewestOwnMoments(const QString &userId);
    static HttpRequest getComment(qint64 momentId);
    // A comment on the moment (replyCommentId 0) or a reply to a comment,
    // from the own user to `toUserId`; the text is the body.
    static HttpRequest addComment(qint64 momentId, qint64 replyCommentId, qint64 toUserId, const QString &text);
    // The reply notices to the user (received) or from the user (sent).
    static HttpRequest replyNotices(bool sent, const QString &userId, qint64 nowMs);
    static HttpRequest getMomentDetail(qint64 momentId);
};
