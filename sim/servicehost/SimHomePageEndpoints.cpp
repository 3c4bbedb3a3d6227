/*
 * Serves the home page's three queries from the host's state: a user's profile merged with device
 * bindings, follow relations and album, that user's newest visible moment, and that user's newest
 * reply. Each handler first checks its user ids. If one does not parse, it answers with only the
 * refusal code. Otherwise it reads the state and changes nothing. install registers each handler
 * under a path and an action name.
 */
#include "sim/servicehost/SimHomePageEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimPeople.h"

#include <QJsonArray>

namespace {

constexpr int kOk = 0;
// Sent as ErrCode or RetCode when a user id is missing or does not parse.
constexpr int kRefused = 2;

SimReply otherUserInfo(ServiceHostSim &host, const SimRequest &request)
{
    // These parameter names are lower case, while the moment queries below use camel case, so each
    // must be sent exactly as spelled. Both ids must parse before anything is looked up, though
    // the own id only decides `followed`.
    const auto own = SimPeople::id(request.param(QStringLiteral("qzuserid")));
    const auto other = SimPeople::id(request.param(QStringLiteral("otherqzuserid")));
    if (!own || !other)
        return SimReply::json({{QStringLiteral("ErrCode"), kRefused}});
    const ServiceHostState &state = host.state();
    // The profile object is the base of the reply; each key inserted below overwrites any key of
    // the same name it already holds.
    QJsonObject reply = SimPeople::profile(host, *other);
    reply.insert(QStringLiteral("ErrCode"), kOk);
    reply.insert(QStringLiteral("data"), state.devices.devicesOf(*other));
    reply.insert(QStringLiteral("currentMac"), state.devices.currentMac(*other));
    reply.insert(QStringLiteral("followed"), state.relations.follows(*own, *other) ? 1 : 0);
    reply.insert(QStringLiteral("followmecount"), state.relations.fansOf(*other).size());
    reply.insert(QStringLiteral("ifollowcount"), state.relations.followsOf(*other).size());
    const SimAccounts::Account *account = state.accounts.findByUserId(*other);
    // A user with no account still gets an album, as an empty array.
    reply.insert(QStringLiteral("album"), account ? account->album : QJsonArray());
    return SimReply::json(reply);
}

SimReply latestMoment(ServiceHostSim &host, const SimRequest &request)
{
    const auto userId = SimPeople::id(request.param(QStringLiteral("qzUserId")));
    if (!userId)
        return SimReply::json(SimPeople::retCode(kRefused));
    // Only moments neither deleted nor hidden count toward the total and can become the latest.
    // When two share a createTime, the strict comparison keeps the one met first in the list.
    const SimMoments::Moment *latest = nullptr;
    qint64 total = 0;
    for (const SimMoments::Moment &moment : host.state().moments.moments) {
        if (moment.userId != *userId || moment.deleted || moment.hidden)
            continue;
        ++total;
        if (!latest || moment.createTime > latest->createTime)
            latest = &moment;
    }
    QJsonArray pictures;
    if (latest) {
        for (const QString &url : latest->pictures)
            pictures.append(QJsonObject{{QStringLiteral("picUrl"), url}});
    }
    // With no visible moment the reply still succeeds, with empty text, no pictures and a total of
    // 0.
    QJsonObject reply = SimPeople::retCode(kOk);
    reply.insert(QStringLiteral("MomentsContent"), latest ? latest->text : QString());
    reply.insert(QStringLiteral("pic"), pictures);
    reply.insert(QStringLiteral("totalmomentscount"), total);
    return SimReply::json(reply);
}

// The newest reply the user wrote (on any moment, deleted ones included, as
// the list of sent replies shows them) and how many the user wrote.
SimReply latestReply(ServiceHostSim &host, const SimRequest &request)
{
    const auto userId = SimPeople::id(request.param(QStringLiteral("qzUserId")));
    if (!userId)
        return SimReply::json(SimPeople::retCode(kRefused));
    const SimMoments::Moment *onMoment = nullptr;
    const SimMoments::Comment *latest = nullptr;
    qint64 total = 0;
    // Every comment of every moment is scanned. A later comment with the same createTime does not
    // replace the current latest, so the first in scan order wins. onMoment is set together with
    // latest, so it is non-null exactly when latest is.
    for (const SimMoments::Moment &moment : host.state().moments.moments) {
        for (const SimMoments::Comment &comment : moment.comments) {
            if (comment.fromUserId != *userId)
                continue;
            ++total;
            if (!latest || comment.createTime > latest->createTime) {
                latest = &comment;
                onMoment = &moment;
            }
        }
    }
    QJsonArray pictures;
    QString addressee;
    if (latest) {
        // The pictures sent are those of the moment that was commented on, not anything belonging
        // to the reply.
        for (const QString &url : onMoment->pictures)
            pictures.append(QJsonObject{{QStringLiteral("picUrl"), url}});
        // SimPeople::shown is handed the addressee's id along with the nickname and avatar stored
        // on the comment, and its nickname is what goes out.
        addressee = SimPeople::shown(host, latest->toUserId, {latest->toNickname, latest->toHeadImgUrl}).nickname;
    }
    QJsonObject reply = SimPeople::retCode(kOk);
    reply.insert(QStringLiteral("ToNickname"), addressee);
    reply.insert(QStringLiteral("MomentsContent"), onMoment ? onMoment->text : QString());
    reply.insert(QStringLiteral("CommentContent"), latest ? latest->text : QString());
    // Zero means the user has written no reply at all.
    reply.insert(QStringLiteral("ReplyCommentId"), latest ? latest->id : 0);
    reply.insert(QStringLiteral("pic"), pictures);
    reply.insert(QStringLiteral("totalreplycount"), total);
    return SimReply::json(reply);
}

} // namespace

void SimHomePageEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("register.do"), QStringLiteral("appgetotheruserinfo"),
                    [&host](const SimRequest &request) { return otherUserInfo(host, request); });
    host.addHandler(QStringLiteral("moments.do"), QStringLiteral("getlatestmoments"),
                    [&host](const SimRequest &request) { return latestMoment(host, request); });
    host.addHandler(QStringLiteral("moments.do"), QStringLiteral("getlatestreply"),
                    [&host](const SimRequest &request) { return latestReply(host, request); });
}
