/*
 * Passes every watch-link line, framed, to the shared user log; record and its list form use the
 * log's buffered writes, the write forms its plain ones, and flush asks the log to write out what
 * it holds.
 */
#include "watchlink/LinkLog.h"

#include "app/WBLogSingleton.h"

#include <QStringBuilder>

namespace {

QString framed(const QString &text)
{
    // Built in one piece: a sync frames a line per record.
    return u' ' % text % u" \n";
}

} // namespace

void LinkLog::write(const QString &text)
{
    WBLogSingleton::sharedSingleTon().writeLog(framed(text));
}

void LinkLog::write(const QString &text, quint64 session)
{
    WBLogSingleton::sharedSingleTon().writeLog(framed(text), session);
}

void LinkLog::record(const QString &text)
{
    WBLogSingleton::sharedSingleTon().writeLogBuffered(framed(text));
}

void LinkLog::record(const QStringList &texts)
{
    // Each text is framed on its own, then the whole list goes to the log in a single call.
    QStringList lines;
    lines.reserve(texts.size());
    for (const QString &text : texts)
        lines.append(framed(text));
    WBLogSingleton::sharedSingleTon().writeLogBuffered(lines);
}

void LinkLog::flush()
{
    WBLogSingleton::sharedSingleTon().flush();
}
