/*
 * Makes stamped, secret-masked entries and either hands them to a sink or appends them to the
 * user's file. An entry goes out either at once through writeLog or through the held buffer of
 * writeLogBuffered. Both paths share m_lock, one open QFile and the held bytes, and a direct write
 * or a read first writes out what is held, so the file keeps the order in which entries were made.
 * Stamps are cached per second and TZ setting under their own lock. appendLocked reopens or
 * removes the file before each write as needed.
 */
#include "app/WBLogSingleton.h"

#include "app/PreferenceKeys.h"
#include "app/SecretMask.h"
#include "app/UserSession.h"
#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

WBLogSingleton &WBLogSingleton::sharedSingleTon()
{
    // The instance is a function static that is never recreated: resetForTesting flushes, closes
    // the file and drops the sink on the same object.
    static const bool registered = (ServiceRegistry::add("WBLogSingleton", &WBLogSingleton::resetForTesting), true);
    Q_UNUSED(registered)
    static WBLogSingleton instance;
    return instance;
}

void WBLogSingleton::resetForTesting()
{
    WBLogSingleton &log = sharedSingleTon();
    QMutexLocker locker(&log.m_lock);
    log.flushLocked();
    log.m_file.close();
    log.m_sink = {};
}

WBLogSingleton::WBLogSingleton()
{
    // Held entries are written out at quit: as soon as the event loop ends
    // (a closed window, SIGTERM), and again for what was held after that,
    // when the application object goes.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { WBLogSingleton::sharedSingleTon().flush(); });
        qAddPostRoutine([] { WBLogSingleton::sharedSingleTon().flush(); });
    }
}

WBLogSingleton::~WBLogSingleton()
{
    flushLocked();
}

QString WBLogSingleton::logFilePath(qint64 userId)
{
    // For example, user 42 gives <library>/userid42.txt.
    return Sandbox::library() + QStringLiteral("/userid%1.txt").arg(userId);
}

QString WBLogSingleton::logFilePath()
{
    return logFilePath(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId));
}

QByteArray WBLogSingleton::userLogEntry(const QDateTime &now, const QString &text)
{
    // Local wall-clock digits under a zero-offset suffix: the log's readers
    // expect this form.
    const QString stamp = now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    return (stamp + QLatin1Char(' ') + text).toUtf8();
}

QByteArray WBLogSingleton::userLogEntry(qint64 nowMs, const QString &text)
{
    return (stampAt(nowMs) + text).toUtf8();
}

QString WBLogSingleton::stampAt(qint64 nowMs)
{
    // Rounds down for negative instants too: -1 ms and -1000 ms both give second -1, and -1001 ms
    // gives -2.
    const qint64 second = nowMs >= 0 ? nowMs / 1000 : -((-nowMs + 999) / 1000);
    // TZ is read on every call, so a change of zone reformats the stamp even within the same
    // second.
    const QByteArray zone = qgetenv("TZ");
    QMutexLocker locker(&m_stampLock);
    if (m_stamp.isEmpty() || second != m_stampSecond || zone != m_stampZone) {
        // Formatting empty text yields just the stamp with its trailing space; every instant from
        // 12:00:00.000 to 12:00:00.999 reuses it.
        const QByteArray entry = userLogEntry(QDateTime::fromSecsSinceEpoch(second), QString());
        m_stamp = QString::fromUtf8(entry);
        m_stampSecond = second;
        m_stampZone = zone;
    }
    return m_stamp;
}

QString WBLogSingleton::withoutSecrets(const QString &text)
{
    return SecretMask::apply(text);
}

void WBLogSingleton::fileSizeAtPath(const QString &path)
{
    QFile file(path);
    // A file of exactly UserLogCap bytes is kept.
    if (file.exists() && file.size() > UserLogCap)
        file.remove();
}

void WBLogSingleton::setSink(Sink sink)
{
    QMutexLocker locker(&m_lock);
    // Held entries go to the file path they were held for before the sink changes.
    flushLocked();
    m_sink = std::move(sink);
}

bool WBLogSingleton::sentToSink(const QByteArray &entry)
{
    QMutexLocker locker(&m_lock);
    if (!m_sink)
        return false;
    // The sink runs with m_lock held, so it must not log through this object.
    m_sink(entry);
    return true;
}

void WBLogSingleton::writeLog(const QString &text)
{
    // Masking and stamping happen outside the lock, and the path is read before it as well.
    const QByteArray entry = userLogEntry(Clock::nowMs(), withoutSecrets(text));
    if (sentToSink(entry))
        return;
    const QString path = logFilePath();
    QMutexLocker locker(&m_lock);
    // Held entries go first so the file stays in the order the entries were made.
    flushLocked();
    appendLocked(path, entry);
}

void WBLogSingleton::writeLog(const QString &text, quint64 session)
{
    if (UserSession::isCurrent(session))
        writeLog(text);
}

void WBLogSingleton::writeLogBuffered(const QString &text)
{
    const QByteArray entry = userLogEntry(Clock::nowMs(), withoutSecrets(text));
    if (!sentToSink(entry))
        hold(entry);
}

void WBLogSingleton::writeLogBuffered(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    // One stamp prefixes every text, and no separator is added between them.
    const QString stamp = stampAt(Clock::nowMs());
    QString entries;
    for (const QString &text : texts) {
        entries += stamp;
        entries += withoutSecrets(text);
    }
    const QByteArray bytes = entries.toUtf8();
    if (!sentToSink(bytes))
        hold(bytes);
}

void WBLogSingleton::hold(const QByteArray &entries)
{
    // Read before the lock: the preferences may report to this log.
    const qint64 user = UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
    const QString home = Sandbox::home();
    QMutexLocker locker(&m_lock);
    const QString path = heldFilePath(user, home);
    // A change of user flushes the held entries to the old file, so each file gets only its own
    // lines.
    if (path != m_heldPath)
        flushLocked();
    m_heldPath = path;
    if (m_held.isEmpty())
        m_held.reserve(BufferedLimit + entries.size());
    m_held += entries;
    // A single entry of at least BufferedLimit bytes is written out at once.
    if (m_held.size() >= BufferedLimit)
        flushLocked();
}

QString WBLogSingleton::heldFilePath(qint64 user, const QString &home)
{
    // The empty check makes the first call compute the path even for user -1.
    if (user != m_pathUser || home != m_pathHome || m_path.isEmpty()) {
        m_path = logFilePath(user);
        m_pathUser = user;
        m_pathHome = home;
    }
    return m_path;
}

void WBLogSingleton::flush()
{
    QMutexLocker locker(&m_lock);
    flushLocked();
}

void WBLogSingleton::flushLocked()
{
    // With nothing held, the file is not touched.
    if (m_held.isEmpty())
        return;
    appendLocked(m_heldPath, m_held);
    m_held.clear();
}

void WBLogSingleton::appendLocked(const QString &path, const QByteArray &entries)
{
    // The file stays open between entries. It is opened again when the user,
    // and so the path, changed, when the file went away or was replaced, and
    // after the size rule removed it.
    const QFileInfo onDisk(path);
    if (m_file.fileName() != path || !m_file.isOpen() || !onDisk.exists() || onDisk.size() != m_file.size())
        m_file.close();
    // The entry that pushes a file past the cap is still written; the file is removed only before
    // the following append.
    if (onDisk.exists() && onDisk.size() > UserLogCap) {
        m_file.close();
        QFile::remove(path);
    }
    if (!m_file.isOpen()) {
        m_file.setFileName(path);
        // Also a log an older start left open to others is narrowed.
        if (!Sandbox::openPrivateFile(m_file, QIODevice::WriteOnly | QIODevice::Append))
            return; // a failed write loses these entries only
    }
    // Flushed after each write, so a reader opening the file separately sees every entry.
    m_file.write(entries);
    m_file.flush();
}

QByteArray WBLogSingleton::readLog(qint64 userId)
{
    QMutexLocker locker(&m_lock);
    flushLocked(); // held entries belong to the log too
    if (m_file.isOpen())
        m_file.flush();
    QFile file(logFilePath(userId));
    // A missing or unreadable file gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
