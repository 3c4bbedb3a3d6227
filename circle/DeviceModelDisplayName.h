#pragma once

#include <QString>

// The name a home page shows for a user's current device model code.
class DeviceModelDisplayName
{
public:
    static QString text(const QString &modelCode);
};
