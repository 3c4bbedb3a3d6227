#pragma once

#include <QString>

// One wearable found by a scan: the peripheral, its signal strength (never
// positive) and its MAC as 12 lower-case hexadecimal digits.
struct SearchedDeviceEntry
{
    QString peripheralId; // "ble_object"
    QString name;
    int rssi = 0;         // "ble_rssi"
    QString mac;          // "ble_mac"
};
