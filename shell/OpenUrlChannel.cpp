/*
 * Runs a local socket channel, one per home folder, through which a later start hands a URL or a
 * bare raise request to the running app. On the sending side, ask connects to serverName, checks
 * that the listener belongs to the expected user, writes one newline-ended line and waits for the
 * taken answer. On the listening side, listen first probes the name and clears a leftover one,
 * accept turns away peers of other users, and readFrom gathers bytes up to a newline, answers,
 * disconnects and then calls the raise callback or the URL handler. Once stopListening runs, the
 * channel stays stopped.
 */
#include "shell/OpenUrlChannel.h"

#include "app/WBLogSingleton.h"
#include "platform/core/Configuration.h"
#include "platform/core/Sandbox.h"
#include "platform/net/LocalListener.h"
#include "platform/net/NetworkModule.h"
#include "platform/net/StreamSocket.h"
#include "shell/TerminationSignal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The sender compares its whole answer with kTaken, so any other reply counts as a refusal.
const QByteArray kTaken = "taken\n";
const QByteArray kRefused = "refused\n";
// No URL of the two schemes reads like this: a later start with no URL.
const QByteArray kRaise = "raise";

// Any group or other bit disqualifies a folder: mode 0750 fails while 0700 passes.
constexpr QFileDevice::Permissions kOthersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                   | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

bool isPrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.ownerId() == OpenUrlChannel::currentUser() && !(info.permissions() & kOthersAccess);
}

bool peerIs(const StreamSocket &socket, uint owner)
{
    // A peer whose owner cannot be read counts as a mismatch, never as a match.
    const std::optional<uint> peer = OpenUrlChannel::peerOwner(socket.socketDescriptor());
    return peer && *peer == owner;
}

} // namespace

OpenUrlChannel::OpenUrlChannel(QObject *parent)
    : QObject(parent)
{
    // Connected as the channel is made, before the work done at quit (which
    // serves events while the card worker ends): a later start asking then
    // is not answered by an app that is going.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &OpenUrlChannel::stopListening);
    // Closing the window quits the app, which still serves events while it
    // closes: a later start is not handed to it from then on.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::lastWindowClosed, this, &OpenUrlChannel::stopListening);
}

void OpenUrlChannel::followQuitOf(const TerminationSignal &termination)
{
    connect(&termination, &TerminationSignal::quitting, this, &OpenUrlChannel::stopListening);
}

void OpenUrlChannel::stopListening()
{
    // The listener's end closes its connections and removes the socket's name.
    m_going = true;
    // Deleting a null listener does nothing, so each of the three stop signals may call this.
    // m_going stays set, so every later listen returns false.
    delete m_listener;
    m_listener = nullptr;
}

void OpenUrlChannel::accept()
{
    // Drains all pending connections on each signal, since one newConnection may stand for
    // several.
    while (StreamSocket *socket = m_listener->nextPendingConnection()) {
        // The socket frees itself once the peer goes away, both for refused peers and for served
        // ones.
        connect(socket, &StreamSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIs(*socket, m_trustedOwner)) {
            WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral(" URL channel: a peer of another user was refused \n"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A URL may come in pieces. Each readyRead resumes from the bytes kept in the socket's
        // pending property.
        connect(socket, &StreamSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Bytes that arrived with the connection are read at once, since no further readyRead may
        // come for them.
        readFrom(socket);
    }
}

QString OpenUrlChannel::socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is set, absolute and private to this user. Otherwise
    // the socket sits in the home folder.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return QDir(runtime).absolutePath();
    return Sandbox::home();
}

QString OpenUrlChannel::serverName()
{
    // One channel per home folder, so separate data folders run side by side.
    const QByteArray home = QDir(Sandbox::home()).canonicalPath().toUtf8();
    // The name ends in the first 16 hex digits of the SHA-256 of the canonical home path, so two
    // paths to the same folder meet on one channel.
    return socketFolder() + QStringLiteral("/pacelet-")
           + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
}

bool OpenUrlChannel::accepts(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    // Any scheme beginning with tencent is accepted, for example tencent123. The only other
    // accepted scheme is the configured chat.appId lowercased, and an empty chat.appId adds none.
    if (scheme.startsWith(QLatin1String("tencent")))
        return true;
    const QString chatAppId = Configuration::value(QStringLiteral("chat.appId"));
    return !chatAppId.isEmpty() && scheme == chatAppId.toLower();
}

uint OpenUrlChannel::currentUser()
{
    // This is the effective user id, the same kind of id that SO_PEERCRED reports for the other
    // end.
    return uint(::geteuid());
}

std::optional<uint> OpenUrlChannel::peerOwner(qintptr socketDescriptor)
{
    // A negative descriptor means there is no open socket, so there is no owner.
    if (socketDescriptor < 0)
        return std::nullopt;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A failed call or a short result gives no owner rather than a guess.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return uint(credentials.uid);
}

bool OpenUrlChannel::sendToRunningInstance(const QUrl &url, int timeoutMs, uint trustedOwner)
{
    return ask(url.toEncoded(), timeoutMs, trustedOwner, nullptr);
}

bool OpenUrlChannel::handToRunningInstance(const QUrl &url, QString *why)
{
    // An empty URL sends the raise line instead, so a later start with no URL brings the running
    // app's window forward.
    return ask(url.isEmpty() ? kRaise : url.toEncoded(), kSendTimeoutMs, currentUser(), why);
}

bool OpenUrlChannel::ask(const QByteArray &line, int timeoutMs, uint trustedOwner, QString *why)
{
    // Records the reason only when the caller asked for one, and always yields false.
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString name = serverName();
    std::unique_ptr<StreamSocket> socket(NetworkModule::shared().backend().makeLocalSocket(name, nullptr));
    socket->open();
    if (!socket->waitForConnected(timeoutMs))
        return fail(QStringLiteral("nothing listens on %1 (the running app may still be starting)").arg(name));
    // Whoever listens there gets the URL's token: it must be this user's app.
    if (!peerIs(*socket, trustedOwner))
        return fail(QStringLiteral("what listens on %1 is not this user's app").arg(name));
    // The newline ends the line; readFrom acts only once it has seen one.
    socket->write(line + '\n');
    if (!socket->waitForBytesWritten(timeoutMs))
        return fail(QStringLiteral("the running app took nothing on %1").arg(name));
    QByteArray answer;
    // Reads until a newline arrives or a wait times out. Each wait gets the full timeout, so a
    // slow reply may take several timeouts in all.
    while (!answer.endsWith('\n') && socket->waitForReadyRead(timeoutMs))
        answer += socket->readAll();
    // An empty answer means the listener said nothing in time. Any text other than kTaken is
    // reported as a refusal.
    if (answer != kTaken)
        return fail(answer.isEmpty() ? QStringLiteral("the running app did not answer on %1").arg(name)
                                     : QStringLiteral("the running app refused it"));
    return true;
}

bool OpenUrlChannel::listen(std::function<void(const QUrl &)> handler)
{
    // The handler is stored even when this call then fails or the channel has already stopped.
    m_handler = std::move(handler);
    m_error.clear();
    if (m_going)
        return false;
    const QString name = serverName();
    NetworkBackend &network = NetworkModule::shared().backend();
    // Listening would take the name over from an instance that runs.
    std::unique_ptr<StreamSocket> probe(network.makeLocalSocket(name, nullptr));
    probe->open();
    // A connection within the timeout means a live app holds the name, so this start leaves it
    // alone.
    if (probe->waitForConnected(kSendTimeoutMs)) {
        m_error = QStringLiteral("another instance listens on %1").arg(name);
        return false;
    }
    // A name left behind by an instance that ended without closing it.
    network.removeLocalServer(name);
    // The listener is made once and reused on later calls.
    if (!m_listener) {
        m_listener = network.makeLocalListener(this);
        connect(m_listener, &LocalListener::newConnection, this, &OpenUrlChannel::accept);
    }
    if (!m_listener->listen(name)) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(name, m_listener->errorString());
        return false;
    }
    m_error.clear();
    return true;
}

void OpenUrlChannel::readFrom(StreamSocket *socket)
{
    // Bytes kept from earlier reads come first, so a line split over several reads is joined up
    // again.
    QByteArray line = socket->property("pending").toByteArray() + socket->readAll();
    if (!line.contains('\n')) {
        // Without a newline, more than kMaxUrlBytes cuts the peer off; a shorter line is kept for
        // the next read.
        if (line.size() > kMaxUrlBytes)
            socket->disconnectFromPeer();
        else
            socket->setProperty("pending", line);
        return;
    }
    // Anything after the first newline is dropped, so only one line is served per connection.
    line.truncate(line.indexOf('\n'));
    if (line == kRaise) {
        // The raise line is taken only when a raise callback has been set.
        socket->write(m_raise ? kTaken : kRefused);
        socket->disconnectFromPeer();
        if (m_raise)
            m_raise();
        return;
    }
    const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
    // A line that is too long, or a URL that is invalid under StrictMode or has a foreign scheme,
    // is refused.
    const bool taken = line.size() <= kMaxUrlBytes && accepts(url);
    socket->write(taken ? kTaken : kRefused);
    socket->disconnectFromPeer();
    // The handler runs only for taken URLs, after the answer is written and the peer is let go.
    if (taken && m_handler)
        m_handler(url);
}
