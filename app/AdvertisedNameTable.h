#pragma once

#include <QString>

// What the app makes of a device's advertised name: the title and icon of
// its row in the search list, its model code (DeviceModelCode) and whether
// it binds only after a key press on the band. Names compare exactly, case
// included: "Pacelet" and "PaceLet" are different devices.
class AdvertisedNameTable
{
public:
    struct Row
    {
        QString title; // empty: the row shows only the MAC
        QString icon;  // image name; empty for none
    };

    static Row row(const QString &name);
    // The model code; "unknow" for a name outside the table, never empty.
    static QString deviceNameModel(const QString &name);
    // "Q7", "Q7R" and "Q7R2" wait for the user to press the band's key.
    static bool isKeyPressBindFamily(const QString &name);
};
