/*
 * Builds the ranking's HTTP requests from a path, a method name and text parameters. Each goes
 * through ServiceRequest::get, except the like and the enrolment, which go through
 * ServiceWriteRequest::get. The own user id is read from ServiceRequest when the request is built,
 * so a request built earlier keeps the id of that moment.
 */
#include "ranking/RankingRequests.h"

#include "platform/core/Clock.h"
#include "ranking/Utils.h"
#include "service/ServiceRequest.h"
#include "service/ServiceWriteRequest.h"

#include <QTimeZone>

namespace {

const QString kRegisterPath = QStringLiteral("register.do");
const QString kRankPath = QStringLiteral("rank.do");
const QString kGamePath = QStringLiteral("game.do");

QString userIdText()
{
    return QString::number(ServiceRequest::userId());
}

// The rank.do window requests share this shape. Start and end are sent as decimal milliseconds
// exactly as given, so the caller's window decides the range.
HttpRequest windowRequest(const QString &method, qint64 startMs, qint64 endMs)
{
    return ServiceRequest::get(kRankPath, method,
                               {{QStringLiteral("qzuserid"), userIdText()},
                                {QStringLiteral("startSearchTime"), QString::number(startMs)},
                                {QStringLiteral("endSearchTime"), QString::number(endMs)}});
}

} // namespace

HttpRequest RankingRequests::appRank(const QDate &day)
{
    // The end is 23:59:59 of `day` in the clock's zone, in whole seconds × 1000. For a day whose
    // midnight is M it is usually M + 86399000; on a daylight-saving day the gap differs by an
    // hour.
    const QDateTime end(day, QTime(23, 59, 59), Clock::now().timeZone());
    return ServiceRequest::get(kRegisterPath, QStringLiteral("apprank"),
                               {{QStringLiteral("qzuserid"), userIdText()},
                                {QStringLiteral("begintime"), QString::number(Utils::midnightMs(day))},
                                {QStringLiteral("endtime"), QString::number(end.toSecsSinceEpoch() * 1000)}});
}

HttpRequest RankingRequests::userDayRank(qint64 startMs, qint64 endMs)
{
    return windowRequest(QStringLiteral("getuserdayrank"), startMs, endMs);
}

HttpRequest RankingRequests::provinceDayRank(qint64 startMs, qint64 endMs)
{
    return windowRequest(QStringLiteral("allprovincedayrank"), startMs, endMs);
}

// Only the game id is sent here; unlike the other game.do requests, no user id is sent.
HttpRequest RankingRequests::userInGame(qint64 gameId)
{
    return ServiceRequest::get(kGamePath, QStringLiteral("getuseringame"),
                               {{QStringLiteral("gameid"), QString::number(gameId)}});
}

HttpRequest RankingRequests::activeGame()
{
    return ServiceRequest::get(kGamePath, QStringLiteral("getactivegame"), {{QStringLiteral("qzuserid"), userIdText()}});
}

HttpRequest RankingRequests::gameAward(qint64 gameId)
{
    return ServiceRequest::get(kGamePath, QStringLiteral("getgameaward"),
                               {{QStringLiteral("qzuserid"), userIdText()},
                                {QStringLiteral("gameid"), QString::number(gameId)}});
}

// `like` is always 1, so no request here withdraws a like.
HttpRequest RankingRequests::likeGame(qint64 gameId)
{
    return ServiceWriteRequest::get(kGamePath, QStringLiteral("likegame"),
                               {{QStringLiteral("qzuserid"), userIdText()},
                                {QStringLiteral("gameid"), QString::number(gameId)},
                                {QStringLiteral("like"), QStringLiteral("1")}});
}

HttpRequest RankingRequests::joinGame(qint64 gameId)
{
    return ServiceWriteRequest::get(kGamePath, QStringLiteral("joingame"),
                               {{QStringLiteral("qzuserid"), userIdText()},
                                {QStringLiteral("gameid"), QString::number(gameId)}});
}
