/*
 * Holds the relative messages from getmessages and answers pending requests. approve and reject
 * both go through answer, which reloads the list only after a reply with RetCode 0. Loads carry a
 * generation number so that a superseded reply is dropped.
 */
#include "circle/RelativeMessages.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

RelativeMessages::RelativeMessages(QObject *parent)
    : QObject(parent)
{
}

void RelativeMessages::load()
{
    // A reload started by answer also raises this count, so the reply of an earlier load still in
    // flight is dropped.
    const int generation = ++m_loadGeneration;
    RelationService::whenAnswered(RelationRequests::messages(), this, [this, generation](const QJsonObject &reply) {
        if (generation != m_loadGeneration)
            return; // a later load replaces this one
        // Every reply of the latest load replaces the list; a refused one empties it.
        m_messages.clear();
        if (ServiceResult::read(reply) == RetCodeOk) {
            for (const QJsonValue &message : reply.value(QStringLiteral("messages")).toArray())
                m_messages.append(message.toObject());
        }
        emit messagesChanged();
    });
}

void RelativeMessages::approve(qint64 requestUserId)
{
    answer(RelationRequests::approve(requestUserId));
}

void RelativeMessages::reject(qint64 requestUserId)
{
    answer(RelationRequests::reject(requestUserId));
}

void RelativeMessages::answer(const HttpRequest &request)
{
    // Only an answer the host took changes the list; a refused one can be sent again.
    RelationService::whenOk(request, this, [this](const QJsonObject &) { load(); });
}

QJsonObject RelativeMessages::recordAt(int row) const
{
    // Rows run newest first: with 5 messages, row 0 reads index 4 and row 4 reads index 0. Row 5
    // gives -1 and row -1 gives 5; both are out of range and return an empty record.
    const qsizetype index = m_messages.size() - 1 - row;
    return index >= 0 && index < m_messages.size() ? m_messages.at(index) : QJsonObject();
}
