#pragma once

#include <QString>

#include <functional>

class QObject;

// Asks the service host to unbind a device of the user. `done` gets the
// reply's RetCode (-1 when it holds none); a request that got no usable
// reply calls nothing, and nothing changes on the phone.
class DeviceUnbind
{
public:
    static void send(const QString &mac, QObject *context, std::function<void(int retCode)> done);
};
