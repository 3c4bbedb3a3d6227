/*
 * Sends the day-sample request and turns the reply into a state and exactly one of two signals.
 */
#include "activity/DaySampleFetch.h"

#include "activity/ActivityRequests.h"
#include "platform/core/Clock.h"
#include "service/ServiceRequest.h"

DaySampleFetch::DaySampleFetch(QObject *parent)
    : QObject(parent)
{
}

void DaySampleFetch::load()
{
    // Each load raises the generation. The callback keeps its own number and drops the reply once
    // a later load has started, so only the newest reply sets the state or emits.
    const quint64 generation = ++m_generation;
    m_state = State::Loading;
    const HttpRequest request = ActivityRequests::getUserData(ServiceRequest::userId(), Clock::now());
    ServiceRequest::send(request, this, [this, generation](const HttpResult &result) {
        if (generation != m_generation)
            return;
        const std::optional<QList<DaySample>> samples = DaySampleReply::judge(result);
        m_state = samples ? State::Loaded : State::Failed;
        if (samples)
            emit loaded(*samples);
        else
            emit failed();
    });
}
