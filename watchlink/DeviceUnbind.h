#pragma once

#include "watchlink/CurrentDevice.h"

#include <QObject>
#include <QString>

// Asks the service host to unbind a device of the user and applies its
// answer to the store and the preferences (CurrentDevice::applyUnbind): the
// device list may close before the answer comes, so one object of the
// application awaits every answer and applies it all the same; the page
// only shows it. A request that got no usable answer changes nothing.
class DeviceUnbind : public QObject
{
    Q_OBJECT
public:
    static DeviceUnbind &shared();

    // Unbinds `mac`; `lastWatch` is the current band when the user asked.
    void send(const QString &mac, const QString &lastWatch);

signals:
    // The answer for `mac` has been applied.
    void finished(const QString &mac, CurrentDevice::UnbindResult result);

private:
    explicit DeviceUnbind(QObject *parent = nullptr);
};
