/*
 * Loads one user's fans or follows into m_users, dropping the replies of superseded loads through
 * a generation counter.
 */
#include "circle/FollowList.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

FollowList::FollowList(QObject *parent)
    : QObject(parent)
{
}

void FollowList::load(Kind kind, const QString &userId)
{
    // Cleared at once, so users() is empty until the reply arrives and stays empty if it is
    // rejected.
    m_users.clear();
    const int generation = ++m_loadGeneration;
    const HttpRequest request =
        kind == Kind::Fans ? RelationRequests::getFollowList(userId) : RelationRequests::getToList(userId);
    RelationService::whenAnswered(request, this, [this, generation](const QJsonObject &reply) {
        if (generation != m_loadGeneration)
            return; // a later load replaces this one
        // Appends to the list cleared by this same load; the generation check means no other load
        // has added to it.
        if (ServiceResult::read(reply) == RetCodeOk) {
            for (const QJsonValue &item : reply.value(QStringLiteral("userlist")).toArray())
                m_users.append(item.toObject());
        }
        emit loaded();
    });
}
