#pragma once

#include "platform/net/HttpClient.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

// The service requests of the logged-in user's session still waiting for
// their reply. When the session ends (a logout), each gets its outcome at
// once: a completion runs with a Cancelled result, and the reply that may
// come later is not read. A request whose context lives in a page is let go
// with its page instead, which the session's end takes down: like a request
// whose context is gone, it gets no completion. A request is forgotten as
// soon as its context goes, so a page that closed before its reply leaves
// nothing behind. Used on the main thread.
class SessionRequests : public QObject
{
    Q_OBJECT
public:
    static SessionRequests &shared();

    // `completion` wrapped to run once: with the reply, or cancelled when
    // `session` ends first.
    HttpClient::Completion track(quint64 session, QObject *context, HttpClient::Completion completion);

    // The result a cancelled request completes with.
    static HttpResult cancelled();
    // Runs `completion` later with cancelled(), unless its context is gone
    // or lives in a page.
    static void cancel(QObject *context, HttpClient::Completion completion);

    // Requests tracked and not yet answered or cancelled.
    qsizetype pendingCount() const { return m_pending.size(); }

private:
    struct Pending
    {
        quint64 session = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        HttpClient::Completion completion;
        bool done = false;
        // The watch on the context going.
        QMetaObject::Connection contextGone;
    };

    SessionRequests();
    void sessionEnded();
    // Forgets `pending`: it was answered, or its context went.
    void drop(const std::shared_ptr<Pending> &pending);
    static bool ownedByPage(const QObject *context);

    QList<std::shared_ptr<Pending>> m_pending;
};
