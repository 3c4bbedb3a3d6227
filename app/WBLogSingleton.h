#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

// The user log: short diagnostic texts appended to a file of the logged-in
// user, Library/userid<UserId>.txt, which is uploaded to cloud storage when
// a push message arrives. An entry (`UserLogEntry`) is the local wall-clock
// time written as "yyyy-MM-dd HH:mm:ss +0000", a space and the text; no
// separator is added between entries. Callable from any thread: appends
// are serialised, so entries written at the same moment are all kept.
class WBLogSingleton
{
public:
    // A file larger than this (10 MiB + 1023 bytes) is removed before the
    // next entry, which then starts a fresh file (`UserLogCap`).
    static constexpr qint64 UserLogCap = 0xA003FF;
    static constexpr qsizetype BufferedLimit = 64 * 1024;

    // Receives the entries in place of the user's file.
    using Sink = std::function<void(const QByteArray &entries)>;

    static WBLogSingleton &sharedSingleTon();
    // Writes out the held entries, closes the file and drops a sink.
    static void resetForTesting();

    // Sends every entry to `sink` instead of the file, without reading the
    // preferences or touching the disk: for fuzz targets and benches that run
    // the link millions of times. An empty sink restores the file.
    void setSink(Sink sink);

    // Appends one entry, with secrets masked (see withoutSecrets). Entries
    // held by writeLogBuffered go first, so the file keeps their order.
    void writeLog(const QString &text);
    // The same for a line of the user session `session` (UserSession): once
    // that session has ended the line is dropped, as its user's log is no
    // longer the one written and the next user's is not theirs.
    void writeLog(const QString &text, quint64 session);
    // Holds the entry in memory until flush(), the next writeLog, a change of
    // user, or BufferedLimit bytes held: for the lines a sync writes per
    // record. The entry keeps the time it was written.
    void writeLogBuffered(const QString &text);
    // The same for several entries of one moment, in their order: a sync
    // holds a packet's record lines at once, with one time stamp and one
    // lock for all of them.
    void writeLogBuffered(const QStringList &texts);
    // Writes the held entries out (the end of a sync, and at quit).
    void flush();
    // The whole log file of a user as written so far; empty when there is none.
    QByteArray readLog(qint64 userId);
    // Removes the file at `path` when it is larger than UserLogCap.
    void fileSizeAtPath(const QString &path);

    // The current user's log file; user id 0 when none is stored.
    static QString logFilePath();
    static QString logFilePath(qint64 userId);

    static QByteArray userLogEntry(const QDateTime &now, const QString &text);
    // The same entry for an instant in ms since the epoch; the stamp is
    // formatted once per second (and time zone), as a sync logs hundreds of
    // records within one.
    QByteArray userLogEntry(qint64 nowMs, const QString &text);
    // The text with every secret value replaced by "***" (SecretMask), so
    // that a logged URL, form, header or reply never carries one.
    static QString withoutSecrets(const QString &text);

private:
    WBLogSingleton();
    ~WBLogSingleton();
    // True when a sink took the entry.
    bool sentToSink(const QByteArray &entry);
    // The stamp that begins an entry made at `nowMs` ("... +0000 ").
    QString stampAt(qint64 nowMs);
    // Holds `entries` for the current user's file, written out as
    // writeLogBuffered says.
    void hold(const QByteArray &entries);
    void appendLocked(const QString &path, const QByteArray &entries);
    // logFilePath(user) for the buffered lines, made again only when the
    // user or the sandbox home changed.
    QString heldFilePath(qint64 user, const QString &home);
    void flushLocked();

    QMutex m_stampLock;
    qint64 m_stampSecond = 0;
    QByteArray m_stampZone; // the TZ setting the stamp was made under
    QString m_stamp; // empty until the first entry

    QMutex m_lock;
    QFile m_file; // the current user's log, kept open for appends
    QByteArray m_held; // buffered entries, all for m_heldPath
    QString m_heldPath;
    qint64 m_pathUser = -1;
    QString m_pathHome;
    QString m_path;
    Sink m_sink;
};
