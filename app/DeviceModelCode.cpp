/*
 * Maps a model code to its product name and bind path by exact string comparison.
 */
#include "app/DeviceModelCode.h"

QString DeviceModelCode::displayName(const QString &code)
{
    if (code == VR0)
        return QStringLiteral("小Q智能运动鞋");
    // VR2 and VR7 share a name, as do VT9 and VTA. VT2 and Unknown fall through to the generic
    // name.
    if (code == VR2 || code == VR7)
        return QStringLiteral("迅鹿智能手环");
    if (code == VT4)
        return QStringLiteral("迅鹿智能手表");
    if (code == VT9 || code == VTA)
        return QStringLiteral("迅鹿嗒嗒手环");
    return QStringLiteral("迅鹿智能设备");
}

DeviceModelCode::BindPath DeviceModelCode::bindPath(const QString &code)
{
    return (code == VT9 || code == VTA) ? BindPath::KeyPressBindFamily : BindPath::ImmediateBind;
}
