#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class TerminationSignal;

class LocalListener;
class StreamSocket;

// How `pacelet --open-url URL` reaches the app: a running instance listens on
// a local socket of this user and home folder; a later start sends it the
// URL and exits. A later start without a URL asks it to raise its window
// instead. Only the app's two callback schemes travel this way: the QQ
// authorisation's ("tencent...") and the chat service's (its app id). The URL
// may carry a token, so the socket lives in a folder of the user's alone, is
// owner-only, and each side checks that the other runs as the same user
// before a URL goes over.
class OpenUrlChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxUrlBytes = 8192;
    static constexpr int kSendTimeoutMs = 3000;

    explicit OpenUrlChannel(QObject *parent = nullptr);

    // The folder of the socket: the user's runtime folder (XDG_RUNTIME_DIR)
    // when it is a folder of this user's alone, else the app's home folder.
    static QString socketFolder();
    // The socket's path for the current home folder.
    static QString serverName();
    static bool accepts(const QUrl &url);
    // The user this process runs as: the one owner a peer may have.
    static uint currentUser();
    // The user a connected local socket's peer runs as; nothing when the
    // system cannot tell.
    static std::optional<uint> peerOwner(qintptr socketDescriptor);
    // Hands the URL to the running instance and waits for its answer; false
    // when no instance listens, the one listening is not `trustedOwner`'s
    // (the URL is then not sent) or it refused the URL. Blocks: for use
    // before the event loop runs.
    static bool sendToRunningInstance(const QUrl &url, int timeoutMs = kSendTimeoutMs,
                                      uint trustedOwner = currentUser());
    // Hands the URL to the running instance, or with an empty URL asks it to
    // raise its window; false, with the reason in `why`, when it was not
    // taken. Blocks, as sendToRunningInstance.
    static bool handToRunningInstance(const QUrl &url, QString *why);

    // Starts listening; each accepted URL is handed to `handler` on this
    // object's thread, until the app quits. False when another instance listens already or the
    // socket cannot be made; errorString() says why. False with no error once the app quits.
    bool listen(std::function<void(const QUrl &)> handler);
    // A quitting app takes nothing more: a later start handed over now would
    // end with it, so it finds no one listening and waits for the data folder.
    void stopListening();
    // A quit asked by a signal stops the listening as it is asked, before
    // the event loop ends and the work done at quit starts.
    void followQuitOf(const TerminationSignal &termination);
    // What a later start without a URL asks for; without it that ask is refused.
    void setRaiseHandler(std::function<void()> handler) { m_raise = std::move(handler); }
    QString errorString() const { return m_error; }
    // Only peers running as this user are heard (tests name another).
    void setTrustedOwner(uint owner) { m_trustedOwner = owner; }

private:
    void accept();
    void readFrom(StreamSocket *socket);
    static bool ask(const QByteArray &line, int timeoutMs, uint trustedOwner, QString *why);

    LocalListener *m_listener = nullptr;
    // Set once the app quits: it listens no more, even when its first frame
    // comes only now.
    bool m_going = false;
    std::function<void(const QUrl &)> m_handler;
    std::function<void()> m_raise;
    uint m_trustedOwner = currentUser();
    QString m_error;
};
