/*
 * Starts a dbus-daemon child process from a configuration written into the object's temporary
 * folder, reads the bus address the daemon prints, and stops the process when the object is
 * destroyed. processSystemBus keeps one such daemon per process in a file-level pointer and
 * publishes its address through DBUS_SYSTEM_BUS_ADDRESS. A Qt post routine resets that pointer, so
 * start succeeds at most once per process and every later caller gets the same address.
 */
#include "sim/bluez/PrivateDBusDaemon.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace {

// How long the daemon may take to come up before it counts as broken.
constexpr int kStartTimeoutMs = 10000;

// %1 becomes the temporary folder's path, so the daemon creates its listening socket inside that
// folder, and the address it prints names that socket.
const char kConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

std::unique_ptr<PrivateDBusDaemon> shared;

} // namespace

PrivateDBusDaemon::~PrivateDBusDaemon()
{
    // The daemon gets the same time-out to exit as it gets to start; it is killed only if
    // terminate has not ended it within that time.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(kStartTimeoutMs))
            m_process.kill();
    }
}

bool PrivateDBusDaemon::start(QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(config.fileName()));
    config.write(QString::fromLatin1(kConfiguration).arg(m_dir.path()).toUtf8());
    config.close();
    m_process.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
    if (!m_process.waitForStarted(kStartTimeoutMs))
        return fail(QStringLiteral("dbus-daemon does not start: %1").arg(m_process.errorString()));
    // --print-address=1 writes the address and a newline to standard output. canReadLine waits for
    // that whole line, so data without a newline loops again, and each wait has its own 10-second
    // time-out.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(kStartTimeoutMs))
            return fail(QStringLiteral("dbus-daemon printed no address: %1").arg(QString::fromLocal8Bit(m_process.readAllStandardError())));
    }
    m_address = QString::fromLatin1(m_process.readLine()).trimmed();
    // A line that is empty after trimming still counts as failure.
    return !m_address.isEmpty() || fail(QStringLiteral("dbus-daemon printed an empty address"));
}

QString PrivateDBusDaemon::processSystemBus(QString *error)
{
    // A failed start leaves shared null, so the next call tries again with a new daemon and a new
    // temporary folder.
    if (!shared) {
        auto daemon = std::make_unique<PrivateDBusDaemon>();
        if (!daemon->start(error))
            return QString();
        // Set in the environment before any system-bus connection is made, so connections the
        // process opens afterwards reach this daemon.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", daemon->address().toUtf8());
        shared = std::move(daemon);
        // The routine runs when the QCoreApplication is destroyed, which stops the daemon then
        // rather than at static destruction.
        qAddPostRoutine([] { shared.reset(); });
    }
    return shared->address();
}
