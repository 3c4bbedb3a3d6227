/*
 * Keeps one entry for each tracked request: its session, its context and the completion it wraps.
 * When a session ends, every entry whose session is no longer current is cancelled. A reply or the
 * destruction of the context removes an entry. The wrapper returned by track, the destroyed watch
 * and sessionEnded share the entry's done flag, so its completion runs at most once.
 */
#include "service/SessionRequests.h"

#include "app/UserSession.h"
#include "platform/core/ServiceRegistry.h"

SessionRequests &SessionRequests::shared()
{
    return ServiceRegistry::single<SessionRequests>("SessionRequests", [] { return new SessionRequests; });
}

SessionRequests::SessionRequests()
{
    connect(&UserSession::shared(), &UserSession::ended, this, &SessionRequests::sessionEnded);
}

HttpResult SessionRequests::cancelled()
{
    return HttpResult::failure(HttpResult::Error::Cancelled, QStringLiteral("the user's session ended"));
}

bool SessionRequests::ownedByPage(const QObject *context)
{
    // Walks up the parent chain: a context that is a widget, or sits under one, counts as a
    // page's.
    for (const QObject *object = context; object; object = object->parent())
        if (object->isWidgetType())
            return true;
    return false;
}

void SessionRequests::cancel(QObject *context, HttpClient::Completion completion)
{
    if (context && ownedByPage(context))
        return;
    HttpClient::fail(cancelled(), context, std::move(completion));
}

HttpClient::Completion SessionRequests::track(quint64 session, QObject *context, HttpClient::Completion completion)
{
    auto pending = std::make_shared<Pending>();
    pending->session = session;
    pending->context = context;
    // Kept apart from the QPointer, so that a null context still tells a request that never had
    // one from one whose context was destroyed.
    pending->hasContext = context != nullptr;
    pending->completion = std::move(completion);
    m_pending.append(pending);
    if (context) {
        // Its completion never runs once its context has gone (HttpClient).
        pending->contextGone = connect(context, &QObject::destroyed, this, [this, weak = std::weak_ptr(pending)] {
            if (const std::shared_ptr<Pending> gone = weak.lock()) {
                gone->done = true;
                drop(gone);
            }
        });
    }
    // The wrapper holds the entry strongly but this object only through a QPointer, so a reply
    // that comes after this object is gone still completes.
    return [pending, self = QPointer<SessionRequests>(this)](const HttpResult &result) {
        // A reply after the session's end: its owner was told already.
        if (pending->done)
            return;
        pending->done = true;
        if (self)
            self->drop(pending);
        pending->completion(result);
    };
}

void SessionRequests::drop(const std::shared_ptr<Pending> &pending)
{
    disconnect(pending->contextGone);
    m_pending.removeOne(pending);
}

void SessionRequests::sessionEnded()
{
    // Ended entries are gathered first and cancelled after the scan, so only the erase changes
    // m_pending while it is walked.
    QList<std::shared_ptr<Pending>> ended;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (UserSession::isCurrent((*it)->session)) {
            ++it;
            continue;
        }
        disconnect((*it)->contextGone);
        ended.append(*it);
        it = m_pending.erase(it);
    }
    for (const std::shared_ptr<Pending> &pending : ended) {
        pending->done = true;
        // A context that existed and has since been destroyed gets no completion, as with the
        // destroyed watch.
        if (pending->hasContext && !pending->context)
            continue;
        cancel(pending->context, std::move(pending->completion));
    }
}
