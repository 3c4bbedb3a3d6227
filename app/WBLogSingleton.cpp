#include "app/WBLogSingleton.h"

#include "app/ServiceRequest.h"
#include "platform/Clock.h"
#include "platform/Sandbox.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// What a masked value is replaced with.
const QString kMasked = QStringLiteral("***");

} // namespace

WBLogSingleton &WBLogSingleton::sharedSingleTon()
{
    static WBLogSingleton instance;
    return instance;
}

QString WBLogSingleton::logFilePath(qint64 userId)
{
    return Sandbox::library() + QStringLiteral("/userid%1.txt").arg(userId);
}

QString WBLogSingleton::logFilePath() { return logFilePath(ServiceRequest::userId()); }

QByteArray WBLogSingleton::userLogEntry(const QDateTime &now, const QString &text)
{
    // Local wall-clock digits under a zero-offset suffix: the log's readers
    // expect this form.
    const QString stamp = now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    return (stamp + QLatin1Char(' ') + text).toUtf8();
}

QString WBLogSingleton::withoutSecrets(const QString &text)
{
    // A parameter or JSON key whose name holds pass, pwd, secret, token or
    // key, followed by "=" or ":" and its value (quoted or up to the next
    // separator).
    static const QRegularExpression secret(
        QStringLiteral(R"((["']?[A-Za-z0-9_.:-]*(?:pass|pwd|secret|token|key)[A-Za-z0-9_]*["']?\s*[=:]\s*))"
                       R"((?:"[^"]*"|'[^']*'|[^&\s"',;}]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // A password in a URL's user information: "//user:password@host".
    static const QRegularExpression userInfo(QStringLiteral(R"((//[^/\s:@]+:)[^/\s@]+@)"));
    QString out = text;
    out.replace(secret, QStringLiteral("\\1") + kMasked);
    out.replace(userInfo, QStringLiteral("\\1") + kMasked + QLatin1Char('@'));
    return out;
}

void WBLogSingleton::fileSizeAtPath(const QString &path)
{
    QFile file(path);
    if (file.exists() && file.size() > UserLogCap)
        file.remove();
}

void WBLogSingleton::writeLog(const QString &text)
{
    const QByteArray entry = userLogEntry(Clock::now(), withoutSecrets(text));
    const QString path = logFilePath();
    QMutexLocker locker(&m_lock);
    fileSizeAtPath(path);
    // Appended, never read and rewritten: a failed write loses this entry only.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(entry);
}
