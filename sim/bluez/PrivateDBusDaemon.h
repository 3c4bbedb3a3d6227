#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A dbus-daemon of our own with a session-style configuration (anyone may own
// any name and talk to anyone), listening on a socket in a temporary folder.
// It stands in for the system bus where BlueZ would live.
class PrivateDBusDaemon
{
public:
    PrivateDBusDaemon() = default;
    ~PrivateDBusDaemon();

    PrivateDBusDaemon(const PrivateDBusDaemon &) = delete;
    PrivateDBusDaemon &operator=(const PrivateDBusDaemon &) = delete;

    // Starts the daemon and waits for it to print its address.
    bool start(QString *error = nullptr);
    QString address() const { return m_address; }

    // One daemon for the whole process, started on first use and stopped when
    // the application object goes; DBUS_SYSTEM_BUS_ADDRESS names it, so that
    // every later system-bus connection of the process reaches it. Empty when
    // it could not start (`error` says why).
    static QString processSystemBus(QString *error = nullptr);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_address;
};
