/*
 * Registers the follow.do handlers over host.state().relations. Two list queries turn a user's
 * fans or followees into SimPeople list items. follow and unfollow share one handler body, chosen
 * by the flag captured when each is registered.
 */
#include "sim/servicehost/SimFollowEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimPeople.h"

#include <QJsonArray>

namespace {

const QString kPath = QStringLiteral("follow.do");

SimReply userList(ServiceHostSim &host, const QList<qint64> &users)
{
    QJsonArray list;
    // The list keeps the order relations returns, one SimPeople list item per id.
    for (qint64 userId : users)
        list.append(SimPeople::listItem(host, userId));
    QJsonObject reply = SimPeople::retCode(SimFollowEndpoints::kOk);
    reply.insert(QStringLiteral("userlist"), list);
    return SimReply::json(reply);
}

void addFollowChange(ServiceHostSim &host, const QString &method, bool follow)
{
    host.addHandler(kPath, method, [&host, follow](const SimRequest &request) {
        const auto to = SimPeople::id(request.param(QStringLiteral("touserid")));
        const auto from = SimPeople::id(request.param(QStringLiteral("fromuserid")));
        // Unparsable ids and a user naming themself on both sides are refused with RetCode 2
        // before the relations change.
        if (!to || !from || *to == *from)
            return SimReply::json(SimPeople::retCode(SimFollowEndpoints::kRefused));
        if (follow)
            host.state().relations.follow(*from, *to);
        else
            host.state().relations.unfollow(*from, *to);
        return SimReply::json(SimPeople::retCode(SimFollowEndpoints::kOk));
    });
}

} // namespace

void SimFollowEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(kPath, QStringLiteral("getfollowlist"), [&host](const SimRequest &request) {
        const auto userId = SimPeople::id(request.param(QStringLiteral("touserid")));
        // Only an id that SimPeople::id cannot parse is refused; any parsed id gets a list.
        if (!userId)
            return SimReply::json(SimPeople::retCode(kRefused));
        return userList(host, host.state().relations.fansOf(*userId));
    });
    host.addHandler(kPath, QStringLiteral("gettolist"), [&host](const SimRequest &request) {
        const auto userId = SimPeople::id(request.param(QStringLiteral("fromuserid")));
        if (!userId)
            return SimReply::json(SimPeople::retCode(kRefused));
        return userList(host, host.state().relations.followsOf(*userId));
    });
    addFollowChange(host, QStringLiteral("follow"), true);
    addFollowChange(host, QStringLiteral("unfollow"), false);
}
