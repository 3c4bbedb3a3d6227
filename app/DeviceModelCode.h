#pragma once

#include <QString>

// The model code of a device record (its "DeviceModel"): which product it is,
// the name shown for it and how it is bound.
class DeviceModelCode
{
public:
    static inline const QString VR0 = QStringLiteral("VR0"); // shoe
    static inline const QString VR2 = QStringLiteral("VR2"); // band
    static inline const QString VR7 = QStringLiteral("VR7"); // band
    static inline const QString VT4 = QStringLiteral("VT4"); // watch
    static inline const QString VT9 = QStringLiteral("VT9"); // band with the transit card
    static inline const QString VTA = QStringLiteral("VTA"); // band of the VT9 family
    static inline const QString VT2 = QStringLiteral("VT2"); // advertised as "Pacelet"
    // An advertised name the app does not know (spelled as the service stores it).
    static inline const QString Unknown = QStringLiteral("unknow");

    // Bands of the VT9 family wait for a key press on the band before binding;
    // every other model binds at once.
    enum class BindPath { ImmediateBind, KeyPressBindFamily };

    // The product name shown for a model code; codes not in the table get the
    // generic device name.
    static QString displayName(const QString &code);
    static BindPath bindPath(const QString &code);
};
