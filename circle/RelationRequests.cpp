/*
 * Builds the HttpRequests of the people pages without sending them. Reads go through
 * ServiceRequest and changes to relatives through ServiceWriteRequest. The own id is read from
 * ServiceRequest each time a request is built, so a request built after a new login carries the
 * new user.
 */
#include "circle/RelationRequests.h"

#include "circle/CircleRequests.h"
#include "service/ServiceRequest.h"
#include "service/ServiceWriteRequest.h"

#include <QDateTime>

namespace {

// The parameter names as relative.do and follow.do spell them, all in lower case.
const QString kQzUserId = QStringLiteral("qzuserid");
const QString kToUserId = QStringLiteral("touserid");
const QString kFromUserId = QStringLiteral("fromuserid");

QString ownId()
{
    return QString::number(ServiceRequest::userId());
}

HttpRequest relativeGet(const QString &method, const HttpQuery &params)
{
    return ServiceRequest::get(RelationRequests::RelativePath, method, params);
}

HttpRequest ownRelativeCall(const QString &method)
{
    // A relative.do read that names only the logged-in user.
    return relativeGet(method, {{kQzUserId, ownId()}});
}

// A call that changes the relation: it goes out once.
HttpRequest relativeChange(const QString &method, const HttpQuery &params)
{
    return ServiceWriteRequest::get(RelationRequests::RelativePath, method, params);
}

HttpRequest answer(const QString &method, qint64 requestUserId)
{
    // approve and reject differ only in the method; both name the asking user and the own user.
    return relativeChange(method, {{QStringLiteral("requestuserid"), QString::number(requestUserId)},
                                {kQzUserId, ownId()}});
}

} // namespace

HttpRequest RelationRequests::getFollowList(const QString &userId)
{
    // The followers of userId are asked for by touserid; gettolist below asks by fromuserid for
    // those whom userId follows.
    return ServiceRequest::get(FollowPath, QStringLiteral("getfollowlist"), {{kToUserId, userId}});
}

HttpRequest RelationRequests::getToList(const QString &userId)
{
    return ServiceRequest::get(FollowPath, QStringLiteral("gettolist"), {{kFromUserId, userId}});
}

HttpRequest RelationRequests::follow(const QString &otherUserId)
{
    // touserid is the user being followed and fromuserid the own user; unfollow keeps the same
    // roles.
    return ServiceWriteRequest::get(FollowPath, QStringLiteral("follow"), {{kToUserId, otherUserId}, {kFromUserId, ownId()}});
}

HttpRequest RelationRequests::unfollow(const QString &otherUserId)
{
    return ServiceWriteRequest::get(FollowPath, QStringLiteral("unfollow"),
                               {{kToUserId, otherUserId}, {kFromUserId, ownId()}});
}

HttpRequest RelationRequests::otherUserInfo(const QString &userId)
{
    // Unlike the others, this request goes to register.do and names both the own user and the user
    // being viewed.
    return ServiceRequest::get(QStringLiteral("register.do"), QStringLiteral("appgetotheruserinfo"),
                               {{kQzUserId, ownId()}, {QStringLiteral("otherqzuserid"), userId}});
}

HttpRequest RelationRequests::latestMoments(const QString &userId)
{
    // The moments calls spell the key qzUserId, with capitals, unlike the relative.do calls.
    return ServiceRequest::get(CircleRequests::MomentsPath, QStringLiteral("getlatestmoments"),
                               {{QStringLiteral("qzUserId"), userId}});
}

HttpRequest RelationRequests::latestReply(const QString &userId)
{
    return ServiceRequest::get(CircleRequests::MomentsPath, QStringLiteral("getlatestreply"),
                               {{QStringLiteral("qzUserId"), userId}});
}

HttpRequest RelationRequests::unread()
{
    return ownRelativeCall(QStringLiteral("getunread"));
}

HttpRequest RelationRequests::relatives()
{
    return ownRelativeCall(QStringLiteral("getrelatives"));
}

HttpRequest RelationRequests::relativeSteps(qint64 relativeUserId, qint64 beginMs, qint64 endMs)
{
    // The relative's own id goes as qzuserid; begintag and endtag are millisecond times.
    return relativeGet(QStringLiteral("getuserdata"), {{kQzUserId, QString::number(relativeUserId)},
                                                        {QStringLiteral("begintag"), QString::number(beginMs)},
                                                        {QStringLiteral("endtag"), QString::number(endMs)}});
}

HttpRequest RelationRequests::cancelRelative(qint64 relativeUserId)
{
    // Here the own user is qzuserid and the relative is touserid.
    return relativeChange(QStringLiteral("cancelrelative"), {{kQzUserId, ownId()}, {kToUserId, QString::number(relativeUserId)}});
}

HttpRequest RelationRequests::changeRemark(qint64 relativeId, const QString &remark)
{
    // The relation is named by its own id, not by a user id.
    return relativeChange(QStringLiteral("changeremark"),
                       {{QStringLiteral("relativeid"), QString::number(relativeId)}, {QStringLiteral("remark"), remark}});
}

HttpRequest RelationRequests::sendMessage(qint64 toUserId, const QString &text)
{
    // The message goes as raw text in the body, with both users in the query.
    return ServiceRequest::rawTextPost(RelativePath, QStringLiteral("sendmessage"),
                                       {{kQzUserId, ownId()}, {kToUserId, QString::number(toUserId)}}, text);
}

HttpRequest RelationRequests::userInfo(const QString &scannedUid)
{
    // The roles are reversed: the scanned uid is qzuserid and the own id is touserid.
    return relativeGet(QStringLiteral("getuserinfo"), {{kQzUserId, scannedUid}, {kToUserId, ownId()}});
}

HttpRequest RelationRequests::addRelative(const QJsonObject &body)
{
    // The relative's details travel as the JSON body.
    return ServiceRequest::jsonPost(RelativePath, QStringLiteral("addrelative"), {{kQzUserId, ownId()}}, body);
}

HttpRequest RelationRequests::messages()
{
    return ownRelativeCall(QStringLiteral("getmessages"));
}

HttpRequest RelationRequests::approve(qint64 requestUserId)
{
    return answer(QStringLiteral("approve"), requestUserId);
}

HttpRequest RelationRequests::reject(qint64 requestUserId)
{
    return answer(QStringLiteral("reject"), requestUserId);
}

qint64 RelationRequests::chartBegin(qint64 nowMs)
{
    // Example: for 15:00 on some day, startOfDay gives that day's local 00:00, and 31 × 86 400 000
    // = 2 678 400 000 ms is taken off it.
    return QDateTime::fromMSecsSinceEpoch(nowMs).date().startOfDay().toMSecsSinceEpoch() - RelativeChartSpanMs;
}

qint64 RelationRequests::ownUserId()
{
    return ServiceRequest::userId();
}

QUrl RelationRequests::webSiteRoot()
{
    return ServiceRequest::webHost();
}
