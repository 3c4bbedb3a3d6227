/*
 * Sends the relative detail page's three requests through RelationService. Only the steps load
 * reads its reply, and a generation count lets only the newest load fill the samples.
 */
#include "circle/RelativeDetail.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "platform/core/Clock.h"

RelativeDetail::RelativeDetail(QObject *parent)
    : QObject(parent)
{
}

void RelativeDetail::loadSteps(qint64 relativeUserId)
{
    const qint64 now = Clock::nowMs();
    m_samples.clear();
    // Each load raises the count and the handler keeps its own number. If load 2 is sent before
    // load 1's reply arrives, that reply sees 1 against 2 and is dropped.
    const int generation = ++m_loadGeneration;
    const HttpRequest request = RelationRequests::relativeSteps(relativeUserId, RelationRequests::chartBegin(now), now);
    RelationService::whenAnswered(request, this, [this, generation](const QJsonObject &reply) {
        if (generation != m_loadGeneration)
            return; // a later load replaces this one
        const auto samples = DaySampleReply::judge(reply);
        // A reply that judge rejects leaves the samples empty, as cleared above, and emits
        // nothing.
        if (!samples)
            return;
        m_samples = *samples;
        emit stepsLoaded(m_samples);
    });
}

void RelativeDetail::cancelCare(qint64 relativeUserId)
{
    RelationService::whenAnswered(RelationRequests::cancelRelative(relativeUserId), this, [](const QJsonObject &) {});
}

void RelativeDetail::saveRemark(qint64 relativeId, const QString &remark)
{
    // The method is static and has no object to tie the reply to; the empty handler ignores the
    // reply anyway.
    RelationService::whenAnswered(RelationRequests::changeRemark(relativeId, remark), nullptr, [](const QJsonObject &) {});
}
