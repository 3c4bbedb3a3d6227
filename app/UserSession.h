#pragma once

#include <QObject>

#include <atomic>
#include <utility>

// The logged-in user's session. What runs for a user (a sync and its link,
// a command waiting for the link, a request whose reply writes the store or
// the preferences) belongs to the session it began in. A logout ends the
// session before anything of the user is removed: `ended` tells every owner
// to stop (the service requests still out end as cancelled, each owner
// hearing so), and work bound to the session with whileCurrent is dropped
// from then on, so nothing that arrives late for the user who left reaches
// the next user's store, preferences or log.
class UserSession : public QObject
{
    Q_OBJECT
public:
    static UserSession &shared();

    // The running session's number; readable from any thread.
    static quint64 current() { return s_current.load(); }
    static bool isCurrent(quint64 session) { return session == current(); }

    // `work` bound to the running session: called later, it runs only while
    // that session lasts and does nothing after its end.
    template <typename Work>
    static auto whileCurrent(Work work)
    {
        return [session = current(), work = std::move(work)](auto &&...args) {
            if (isCurrent(session))
                work(std::forward<decltype(args)>(args)...);
        };
    }

    // The user leaves: work bound to the session is dropped from now on,
    // then `ended` lets every owner stop what it runs for that user.
    void end();

signals:
    void ended();

private:
    UserSession() = default;

    static inline std::atomic<quint64> s_current = 1;
};
