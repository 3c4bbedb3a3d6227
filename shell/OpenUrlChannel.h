#pragma once

#include <QLocalServer>
#include <QObject>
#include <QUrl>

#include <functional>

// How `pacelet --open-url URL` reaches the app: a running instance listens on
// a local socket of this user and home folder; a later start sends it the
// URL and exits. Only the app's two callback schemes travel this way: the QQ
// authorisation's ("tencent...") and the chat service's (its app id).
class OpenUrlChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxUrlBytes = 8192;
    static constexpr int kSendTimeoutMs = 3000;

    explicit OpenUrlChannel(QObject *parent = nullptr);

    // The socket name for the current home folder.
    static QString serverName();
    static bool accepts(const QUrl &url);
    // Hands the URL to the running instance and waits for its answer; false
    // when no instance listens or it refused the URL. Blocks: for use
    // before the event loop runs.
    static bool sendToRunningInstance(const QUrl &url, int timeoutMs = kSendTimeoutMs);

    // Starts listening; each accepted URL is handed to `handler` on this
    // object's thread. False when another instance listens already.
    bool listen(std::function<void(const QUrl &)> handler);

private:
    void readFrom(class QLocalSocket *socket);

    QLocalServer m_server;
    std::function<void(const QUrl &)> m_handler;
};
