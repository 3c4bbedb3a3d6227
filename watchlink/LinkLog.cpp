#include "watchlink/LinkLog.h"

#include "app/WBLogSingleton.h"

namespace {

QString framed(const QString &text)
{
    return QLatin1Char(' ') + text + QStringLiteral(" \n");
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

void LinkLog::flush()
{
    WBLogSingleton::sharedSingleTon().flush();
}
