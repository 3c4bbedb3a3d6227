#pragma once

#include <QString>
#include <QVariant>

// A device bound to the account as the local store keeps it. `battery` is a
// number as the service sent it (invalid when it sent none).
struct Device_Data
{
    QVariant battery;
    QString device_group;
    QString device_id;
    QString device_type;
    QString firm_ver;
    QString mac;

    bool operator==(const Device_Data &) const = default;
};
