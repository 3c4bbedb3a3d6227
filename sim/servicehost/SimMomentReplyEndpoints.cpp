/*
 * Serves the "moments.do" calls for posting moments, listing one user's moments, reading and
 * adding comments, listing reply notices and showing one moment, all against the moments kept in
 * host.state().moments. Each handler reads its query numbers through number() and answers RetCode
 * 1 when a needed one is missing, unparsable or out of range. When a moment or comment is written,
 * person() copies the name and picture into the record. When notices are read, SimPeople::shown
 * swaps in the current account profile where one exists. The list calls share windowOf(), so
 * getownmoments and both notice lists read searchtime, direction and downloadlimit the same way.
 */
#include "sim/servicehost/SimMomentReplyEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "sim/servicehost/SimPeople.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace {

const QString kPath = QStringLiteral("moments.do");

// Builds a reply whose only field is RetCode; the handlers here use 1 for a refused request and 0
// for success.
SimReply code(int retCode) { return SimReply::json({{QStringLiteral("RetCode"), retCode}}); }

// Parses a query value as a signed 64-bit integer. Both a missing parameter and non-numeric text
// give nullopt, but a parsed zero or a negative value is kept.
std::optional<qint64> number(const SimRequest &request, const QString &name)
{
    bool ok = false;
    const qint64 value = request.queryValue(name).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A user's name and picture: the account's profile, else the latest moment
// the user posted (the seeded posters have no account).
struct Person
{
    QString nickname;
    QString headImgUrl;
};

// The account profile wins when an account exists. Without one, the moment with the largest
// createTime by this user supplies the name and picture, for example the later of two seeded
// moments at 100 and 200. With neither, the name is "用户<id>" and the picture is empty.
Person person(ServiceHostSim &host, qint64 userId)
{
    if (const SimAccounts::Account *account = host.state().accounts.findByUserId(userId)) {
        return {account->profile.value(QStringLiteral("Nickname")).toString(),
                account->profile.value(QStringLiteral("headImgUrl")).toString()};
    }
    const SimMoments::Moment *latest = nullptr;
    for (const SimMoments::Moment &moment : host.state().moments.moments) {
        if (moment.userId == userId && (!latest || moment.createTime > latest->createTime))
            latest = &moment;
    }
    if (latest)
        return {latest->nickname, latest->headImgUrl};
    return {QStringLiteral("用户%1").arg(userId), QString()};
}

// Refuses a request that lacks a numeric qzUserId or is not a POST. The poster's name and picture
// are fixed at posting time, and the moment leaves with id 0 so that SimMoments::add assigns the
// next free id.
SimReply addMoment(ServiceHostSim &host, const SimRequest &request)
{
    const auto user = number(request, QStringLiteral("qzUserId"));
    if (!user || request.verb != "POST")
        return code(1);
    const Person poster = person(host, *user);
    SimMoments::Moment moment;
    moment.userId = *user;
    moment.nickname = poster.nickname;
    moment.headImgUrl = poster.headImgUrl;
    // The whole request body is the moment text, decoded as UTF-8; an empty body gives an empty
    // text.
    moment.text = QString::fromUtf8(request.body);
    moment.createTime = host.state().nowMs();
    const qint64 id = host.state().moments.add(moment).id;
    return SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("MomentId"), id}});
}

// The window parameters of the list calls; none when one is missing.
struct Window
{
    qint64 searchTime = 0;
    int direction = 1;
    qint64 limit = 0;
};

// Accepts only direction 1 or 2 and a limit of zero or more. searchTime may be any integer. A
// limit of 0 passes and later yields an empty list.
std::optional<Window> windowOf(const SimRequest &request)
{
    const auto time = number(request, QStringLiteral("searchtime"));
    const auto direction = number(request, QStringLiteral("direction"));
    const auto limit = number(request, QStringLiteral("downloadlimit"));
    if (!time || !direction || !limit || (*direction != 1 && *direction != 2) || *limit < 0)
        return std::nullopt;
    return Window{*time, int(*direction), *limit};
}

// Lists only the user's visible moments, newest first. The same user is passed as the viewer to
// momentJson.
SimReply getOwnMoments(ServiceHostSim &host, const SimRequest &request)
{
    const auto user = number(request, QStringLiteral("qzUserId"));
    const auto window = windowOf(request);
    if (!user || !window)
        return code(1);
    QJsonArray moments;
    for (const SimMoments::Moment &moment :
         host.state().moments.userWindow(*user, window->searchTime, window->direction, window->limit))
        moments.append(SimMomentEndpoints::momentJson(host, moment, *user));
    return SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("moments"), moments}});
}

// Resolves "momentid" to a live moment. A missing id, an unknown id, or a deleted or hidden moment
// all give nullptr, and every caller treats these cases alike.
SimMoments::Moment *openMoment(ServiceHostSim &host, const SimRequest &request)
{
    const auto id = number(request, QStringLiteral("momentid"));
    SimMoments::Moment *moment = id ? host.state().moments.find(*id) : nullptr;
    return moment && !moment->deleted && !moment->hidden ? moment : nullptr;
}

// Needs a numeric qzUserId even though the list does not depend on it. Comments come back in their
// stored order, oldest first.
SimReply getComment(ServiceHostSim &host, const SimRequest &request)
{
    SimMoments::Moment *moment = openMoment(host, request);
    if (!number(request, QStringLiteral("qzUserId")) || !moment)
        return code(1);
    QJsonArray comments;
    for (const SimMoments::Comment &comment : moment->comments)
        comments.append(SimMomentEndpoints::commentJson(host, comment));
    return SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("comment"), comments}});
}

// Needs a POST, an open moment and numeric fromuserid, touserid and replycommentid, with
// replycommentid present even when it is 0.
SimReply addComment(ServiceHostSim &host, const SimRequest &request)
{
    SimMoments &all = host.state().moments;
    SimMoments::Moment *moment = openMoment(host, request);
    const auto from = number(request, QStringLiteral("fromuserid"));
    const auto to = number(request, QStringLiteral("touserid"));
    const auto replyTo = number(request, QStringLiteral("replycommentid"));
    if (request.verb != "POST" || !moment || !from || !to || !replyTo)
        return code(1);
    // A nonzero replycommentid must name an existing comment on this same moment. Pointing at a
    // comment of another moment is refused with 1.
    if (*replyTo != 0) {
        const SimMoments::Comment *answered = all.findComment(*replyTo);
        if (!answered || answered->momentId != moment->id)
            return code(1);
    }
    // Both names and pictures are copied into the comment at writing time; noticeJson later
    // prefers the current profile for users with accounts.
    const Person writer = person(host, *from);
    const Person addressee = person(host, *to);
    SimMoments::Comment comment;
    comment.fromUserId = *from;
    comment.fromNickname = writer.nickname;
    comment.fromHeadImgUrl = writer.headImgUrl;
    comment.toUserId = *to;
    comment.toNickname = addressee.nickname;
    comment.toHeadImgUrl = addressee.headImgUrl;
    comment.text = QString::fromUtf8(request.body);
    comment.createTime = host.state().nowMs();
    comment.replyCommentId = *replyTo;
    // addComment assigns the comment id and momentId and updates commentCount, so these fields are
    // left unset here.
    all.addComment(*moment, comment);
    return code(0);
}

// ReplyCommentContent is empty when the comment answers the moment itself (replyCommentId 0) or
// when the answered comment can no longer be found.
QJsonObject noticeJson(ServiceHostSim &host, const SimMoments::Moment &moment, const SimMoments::Comment &comment)
{
    const SimMoments &all = host.state().moments;
    const SimMoments::Comment *answered = comment.replyCommentId ? all.findComment(comment.replyCommentId) : nullptr;
    const SimPeople::Shown from = SimPeople::shown(host, comment.fromUserId, {comment.fromNickname, comment.fromHeadImgUrl});
    const SimPeople::Shown to = SimPeople::shown(host, comment.toUserId, {comment.toNickname, comment.toHeadImgUrl});
    return {{QStringLiteral("MomentsId"), moment.id},
            {QStringLiteral("MomentsContent"), moment.text},
            {QStringLiteral("CreateTime"), comment.createTime},
            {QStringLiteral("CommentContent"), comment.text},
            {QStringLiteral("FromQzUserId"), comment.fromUserId},
            {QStringLiteral("FromNickname"), from.nickname},
            {QStringLiteral("FromHeadImgUrl"), from.headImgUrl},
            {QStringLiteral("ToQzUserId"), comment.toUserId},
            {QStringLiteral("ToNickname"), to.nickname},
            {QStringLiteral("ToHeadImgUrl"), to.headImgUrl},
            {QStringLiteral("ReplyCommentId"), comment.replyCommentId},
            {QStringLiteral("ReplyCommentContent"), answered ? answered->text : QString()}};
}

// Reply notices: received ones are what others wrote to the user, sent ones
// what the user wrote; newest first within the window. Notices of deleted
// moments stay listed.
ServiceHostSim::Handler notices(ServiceHostSim &host, bool sent)
{
    // The handler keeps a reference to host, so the host must outlive the registered handler.
    return [&host, sent](const SimRequest &request) {
        const auto user = number(request, QStringLiteral("qzUserId"));
        const auto window = windowOf(request);
        if (!user || !window)
            return code(1);
        const SimMoments &all = host.state().moments;
        QList<std::pair<const SimMoments::Moment *, const SimMoments::Comment *>> found;
        for (const SimMoments::Moment &moment : all.moments) {
            for (const SimMoments::Comment &comment : moment.comments) {
                // Received notices leave out comments the user wrote to themself. Sent notices
                // include every comment the user wrote, whoever it was addressed to.
                const bool mine = sent ? comment.fromUserId == *user
                                       : comment.toUserId == *user && comment.fromUserId != *user;
                // Both bounds are strict, so a comment created exactly at searchTime is never
                // listed in either direction.
                const bool inWindow = window->direction == 2 ? comment.createTime > window->searchTime
                                                             : comment.createTime < window->searchTime;
                if (mine && inWindow)
                    found.append({&moment, &comment});
            }
        }
        // Sorts newest first across all moments, so the first limit entries are the newest matches
        // whatever the direction. For example, with limit 2 and matches at 10, 30 and 20, only 30
        // and 20 are listed.
        std::sort(found.begin(), found.end(),
                  [](const auto &a, const auto &b) { return a.second->createTime > b.second->createTime; });
        QJsonArray data;
        for (const auto &[moment, comment] : found.mid(0, window->limit))
            data.append(noticeJson(host, *moment, *comment));
        // Every valid notice call clears the user's unread count, whether sent or received and
        // whatever the window returned.
        host.state().moments.unread.remove(*user);
        return SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("data"), data}});
    };
}

// A missing, deleted or hidden moment still answers RetCode 0 with an empty moments array; only a
// missing qzUserId gives 1.
SimReply getMomentDetail(ServiceHostSim &host, const SimRequest &request)
{
    const auto viewer = number(request, QStringLiteral("qzUserId"));
    if (!viewer)
        return code(1);
    QJsonArray moments;
    if (const SimMoments::Moment *moment = openMoment(host, request))
        moments.append(SimMomentEndpoints::momentJson(host, *moment, *viewer));
    return SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("moments"), moments}});
}

} // namespace

// Registers every method under "moments.do". Each lambda captures host by reference, so the
// handlers stay valid only while host lives.
void SimMomentReplyEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(kPath, QStringLiteral("addMoment"), [&host](const SimRequest &r) { return addMoment(host, r); });
    host.addHandler(kPath, QStringLiteral("getownmoments"),
                    [&host](const SimRequest &r) { return getOwnMoments(host, r); });
    host.addHandler(kPath, QStringLiteral("getcomment"), [&host](const SimRequest &r) { return getComment(host, r); });
    host.addHandler(kPath, QStringLiteral("addcomment"), [&host](const SimRequest &r) { return addComment(host, r); });
    host.addHandler(kPath, QStringLiteral("getownreplycontent"), notices(host, false));
    host.addHandler(kPath, QStringLiteral("getsentreplycontent"), notices(host, true));
    host.addHandler(kPath, QStringLiteral("getmomentdetail"),
                    [&host](const SimRequest &r) { return getMomentDetail(host, r); });
}
