/*
 * Keeps the relatives list and the unread flag with two requests that refresh sends together. Each
 * kind has its own generation count, so an older reply of one kind is dropped without touching the
 * other kind.
 */
#include "circle/RelativeList.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

RelativeList::RelativeList(QObject *parent)
    : QObject(parent)
{
}

void RelativeList::refresh()
{
    askUnread();
    askRelatives();
}

void RelativeList::askUnread()
{
    // Example: two quick refreshes make this 1 then 2; the first reply finds the count at 2 and
    // returns early.
    const int generation = ++m_unreadGeneration;
    RelationService::whenAnswered(RelationRequests::unread(), this, [this, generation](const QJsonObject &reply) {
        if (generation != m_unreadGeneration)
            return; // a later refresh replaces this one
        // getunread is read whatever its code; a missing count is none.
        const bool unread = RelationService::integer(reply.value(QStringLiteral("Unread"))) >= 1;
        m_hasUnread = unread;
        emit unreadAnswered(unread);
    });
}

void RelativeList::askRelatives()
{
    const int generation = ++m_relativesGeneration;
    RelationService::whenAnswered(RelationRequests::relatives(), this, [this, generation](const QJsonObject &reply) {
        if (generation != m_relativesGeneration)
            return;
        // The clear happens only when a reply lands, so the old rows stay shown until then. A
        // reply whose RetCode is not 0 leaves the list empty.
        m_relatives.clear();
        const bool accepted = ServiceResult::read(reply) == RetCodeOk;
        if (accepted) {
            // A missing "relatives" key reads as an empty array, so an accepted reply without it
            // also gives an empty list.
            for (const QJsonValue &relative : reply.value(QStringLiteral("relatives")).toArray())
                m_relatives.append(relative.toObject());
        }
        emit relativesAnswered(accepted);
    });
}
