/*
 * Builds the HTTP requests of the moments service, all on MomentsPath. Likes, reports and deletes
 * go through ServiceWriteRequest; the rest go through ServiceRequest. Most requests carry a user
 * id under qzUserId, usually the signed-in user's. The window helpers choose the search time, the
 * direction and how many moments to take.
 */
#include "circle/CircleRequests.h"

#include "circle/MomentExtraRecord.h"
#include "service/ServiceRequest.h"
#include "service/ServiceWriteRequest.h"

namespace {

const QString kUserKey = QStringLiteral("qzUserId");

QString ownUserId()
{
    // Read on each request, not kept here.
    return QString::number(ServiceRequest::userId());
}

// A like, a report or a delete: it changes the moment, so it goes out once.
HttpRequest momentCall(const QString &method, qint64 momentId)
{
    return ServiceWriteRequest::get(CircleRequests::MomentsPath, method,
                               {{QStringLiteral("momentid"), QString::number(momentId)}, {kUserKey, ownUserId()}});
}

} // namespace

MomentWindow CircleRequests::refreshWindow(qint64 firstMomentTime, qint64 nowMs)
{
    // A stored firstMomentTime anchors a search for newer moments; 0 means none is stored, so the
    // feed takes one page older than now.
    if (firstMomentTime != 0)
        return {firstMomentTime, MomentSearchDirection::MomentSearchNewer, NewerMomentsLimit};
    return {nowMs, MomentSearchDirection::MomentSearchOlder, FeedPageSize};
}

MomentWindow CircleRequests::moreWindow(qint64 lastPosterTime)
{
    // A last posterTime of 5000 asks for FeedPageSize moments going older from 5000.
    return {lastPosterTime, MomentSearchDirection::MomentSearchOlder, FeedPageSize};
}

HttpRequest CircleRequests::getMoments(const MomentWindow &window)
{
    // The direction goes as the enum's integer value.
    return ServiceRequest::get(MomentsPath, QStringLiteral("getmoments"),
                               {{kUserKey, ownUserId()},
                                {QStringLiteral("searchtime"), QString::number(window.searchTime)},
                                {QStringLiteral("direction"), QString::number(int(window.direction))},
                                {QStringLiteral("downloadlimit"), QString::number(window.downloadLimit)}});
}

HttpRequest CircleRequests::getMomentsExtra(const QList<qint64> &momentIds)
{
    // The moment ids go in the JSON body from MomentExtraRecord; only the user id is in the query.
    return ServiceRequest::jsonPost(MomentsPath, QStringLiteral("getmomentsextra"), {{kUserKey, ownUserId()}},
                                    MomentExtraRecord::requestBody(momentIds));
}

HttpRequest CircleRequests::getTopShow()
{
    // Carries no user id.
    return ServiceRequest::get(MomentsPath, QStringLiteral("gettopshow"));
}

HttpRequest CircleRequests::likeMoment(qint64 momentId, bool like)
{
    return momentCall(like ? QStringLiteral("likemoment") : QStringLiteral("unlikemoment"), momentId);
}

HttpRequest CircleRequests::check(qint64 momentId)
{
    return momentCall(QStringLiteral("check"), momentId);
}

HttpRequest CircleRequests::delMoments(qint64 momentId)
{
    return momentCall(QStringLiteral("delmoments"), momentId);
}

namespace {

// The query of an older-moments window for a user id given by the caller, shared by the
// own-moments and reply-notice reads.
HttpQuery olderWindow(const QString &userId, qint64 nowMs, qint64 limit)
{
    return {{kUserKey, userId},
            {QStringLiteral("searchtime"), QString::number(nowMs)},
            {QStringLiteral("direction"), QString::number(int(MomentSearchDirection::MomentSearchOlder))},
            {QStringLiteral("downloadlimit"), QString::number(limit)}};
}

} // namespace

QString CircleRequests::withoutBackslashes(const QString &text)
{
    // Copied first, because remove works in place; every backslash goes, so a\b becomes ab.
    QString plain = text;
    return plain.remove(QLatin1Char('\\'));
}

HttpRequest CircleRequests::addMoment(const QString &text)
{
    // Unlike addComment, the text is stripped of backslashes before it becomes the raw body.
    return ServiceRequest::rawTextPost(MomentsPath, QStringLiteral("addMoment"), {{kUserKey, ownUserId()}},
                                       withoutBackslashes(text));
}

HttpRequest CircleRequests::getOwnMoments(const QString &userId, qint64 nowMs)
{
    return ServiceRequest::get(MomentsPath, QStringLiteral("getownmoments"),
                               olderWindow(userId, nowMs, OwnMomentsLimit));
}

HttpRequest CircleRequests::getNewestOwnMoments(const QString &userId)
{
    // Searches going older from LatestSearchTime, taking up to OwnMomentsLimit moments.
    return getOwnMoments(userId, LatestSearchTime);
}

HttpRequest CircleRequests::getComment(qint64 momentId)
{
    return ServiceRequest::get(MomentsPath, QStringLiteral("getcomment"),
                               {{kUserKey, ownUserId()}, {QStringLiteral("momentid"), QString::number(momentId)}});
}

HttpRequest CircleRequests::addComment(qint64 momentId, qint64 replyCommentId, qint64 toUserId, const QString &text)
{
    // The signed-in user goes as fromuserid rather than qzUserId, and the comment text is sent
    // unchanged as the raw body.
    return ServiceRequest::rawTextPost(MomentsPath, QStringLiteral("addcomment"),
                                       {{QStringLiteral("momentid"), QString::number(momentId)},
                                        {QStringLiteral("replycommentid"), QString::number(replyCommentId)},
                                        {QStringLiteral("fromuserid"), ownUserId()},
                                        {QStringLiteral("touserid"), QString::number(toUserId)}},
                                       text);
}

HttpRequest CircleRequests::replyNotices(bool sent, const QString &userId, qint64 nowMs)
{
    // `sent` chooses the replies the user sent; otherwise the method reads the replies the user
    // received.
    return ServiceRequest::get(MomentsPath,
                               sent ? QStringLiteral("getsentreplycontent") : QStringLiteral("getownreplycontent"),
                               olderWindow(userId, nowMs, ReplyNoticesLimit));
}

HttpRequest CircleRequests::getMomentDetail(qint64 momentId)
{
    return ServiceRequest::get(MomentsPath, QStringLiteral("getmomentdetail"),
                               {{kUserKey, ownUserId()}, {QStringLiteral("momentid"), QString::number(momentId)}});
}
