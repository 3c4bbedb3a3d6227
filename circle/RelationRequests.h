#pragma once

#include "platform/net/HttpRequest.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

// The requests of the people pages: follows (`follow.do`), another user's
// profile (`register.do`), a user's latest moment and reply (`moments.do`)
// and relatives (`relative.do`). The own user is the stored UserId; user ids
// given as text are the decimal ids the pages pass around.
class RelationRequests
{
public:
    static inline const QString FollowPath = QStringLiteral("follow.do");
    static inline const QString RelativePath = QStringLiteral("relative.do");
    // 31 days before today's local midnight: the window of a relative's chart.
    static constexpr qint64 RelativeChartSpanMs = 2678400000LL;

    // Follows: who follows the user (fans), whom the user follows.
    static HttpRequest getFollowList(const QString &userId);
    static HttpRequest getToList(const QString &userId);
    static HttpRequest follow(const QString &otherUserId);
    static HttpRequest unfollow(const QString &otherUserId);

    static HttpRequest otherUserInfo(const QString &userId);
    static HttpRequest latestMoments(const QString &userId);
    static HttpRequest latestReply(const QString &userId);

    static HttpRequest unread();
    static HttpRequest relatives();
    static HttpRequest relativeSteps(qint64 relativeUserId, qint64 beginMs, qint64 endMs);
    static HttpRequest cancelRelative(qint64 relativeUserId);
    static HttpRequest changeRemark(qint64 relativeId, const QString &remark);
    static HttpRequest sendMessage(qint64 toUserId, const QString &text);
    // The user behind a scanned card: qzuserid is the card's uid, touserid the own id.
    static HttpRequest userInfo(const QString &scannedUid);
    static HttpRequest addRelative(const QJsonObject &body);
    static HttpRequest messages();
    static HttpRequest approve(qint64 requestUserId);
    static HttpRequest reject(qint64 requestUserId);

    // The web site's root address (the link of a shared QR card).
    static QUrl webSiteRoot();
    // The logged-in user's id; 0 when none is stored.
    static qint64 ownUserId();

    // begintag of the chart: local midnight of `nowMs`'s day less 31 days.
    static qint64 chartBegin(qint64 nowMs);
};
