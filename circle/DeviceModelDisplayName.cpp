/*
 * Maps a device model code to the name a home page shows, by lookup in a fixed table built once on
 * the first call.
 */
#include "circle/DeviceModelDisplayName.h"

#include <QHash>

QString DeviceModelDisplayName::text(const QString &modelCode)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("VR2"), QStringLiteral("迅鹿智能手环")}, {QStringLiteral("VR7"), QStringLiteral("迅鹿智能手环")},
        {QStringLiteral("VT4"), QStringLiteral("迅鹿智能手表")}, {QStringLiteral("VR0"), QStringLiteral("小Q智能运动鞋")},
        {QStringLiteral("VT9"), QStringLiteral("迅鹿嗒嗒手环")}, {QStringLiteral("VTA"), QStringLiteral("迅鹿嗒嗒手环")},
    };
    // Any code not in the table, including an empty one, gets the generic device name.
    return names.value(modelCode, QStringLiteral("迅鹿智能设备"));
}
