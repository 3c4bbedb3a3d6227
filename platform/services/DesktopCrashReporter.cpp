/*
 * Records why the process ended: install chains a Qt message handler that appends fatal messages
 * to crash.log in the sandbox library, and hooks five crash signals so their number is appended
 * there too.
 */
#include "platform/services/DesktopCrashReporter.h"

#include "platform/core/Sandbox.h"
#include "platform/core/SharedService.h"

#include <QDateTime>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CrashReporter &CrashReporter::shared() { return SharedService<CrashReporter, DesktopCrashReporter>::instance(); }
void CrashReporter::setShared(std::unique_ptr<CrashReporter> reporter)
{
    SharedService<CrashReporter, DesktopCrashReporter>::replace(std::move(reporter));
}

namespace {

// Kept as plain bytes so the signal handler needs no allocation.
char crashLogPath[4096];
QtMessageHandler previousHandler = nullptr;

void writeCrashLine(const char *text)
{
    // Opened once per line with O_APPEND. A file it creates is owner-only (0600), and if the file
    // cannot be opened the line is dropped.
    const int fd = ::open(crashLogPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    [[maybe_unused]] const auto written = ::write(fd, text, std::strlen(text));
    ::close(fd);
}

void onCrashSignal(int signal)
{
    char line[64];
    std::snprintf(line, sizeof line, "crash: signal %d\n", signal);
    writeCrashLine(line);
    // Restores the default action and raises the signal again, so the process still ends the way
    // that signal would end it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + " fatal: "
            + message.toUtf8() + '\n';
        writeCrashLine(line.constData());
    }
    // Every message, fatal or not, still reaches the handler that was installed before.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void DesktopCrashReporter::install(const QString &appId)
{
    Q_UNUSED(appId)
    if (m_installed)
        return;
    // A second install returns above; otherwise previousHandler would become onMessage itself and
    // call itself forever.
    m_installed = true;
    const QByteArray path = (Sandbox::library() + QStringLiteral("/crash.log")).toLocal8Bit();
    // The last byte of the zeroed array is never written, so a longer path is cut short but stays
    // terminated.
    std::strncpy(crashLogPath, path.constData(), sizeof crashLogPath - 1);
    previousHandler = qInstallMessageHandler(onMessage);
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onCrashSignal);
}
