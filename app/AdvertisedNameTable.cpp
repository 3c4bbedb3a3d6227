/*
 * Maps an advertised device name to its search-list row and its model code through two fixed
 * tables, built once on first use. Each table is scanned in order with exact, case-sensitive
 * whole-name matching. A name in neither table gets an empty Row and DeviceModelCode::Unknown.
 */
#include "app/AdvertisedNameTable.h"

#include "app/DeviceModelCode.h"

#include <QStringList>

namespace {

struct NamedRow
{
    QStringList names;
    AdvertisedNameTable::Row row;
};

// No name appears in two rows, so scan order decides nothing here.
const QList<NamedRow> &rows()
{
    static const QList<NamedRow> table = {
        {{"Pacelet-Lite", "Q3", "Q3R", "Pacelet-Lite2"}, {QStringLiteral("迅鹿智能手环"), QStringLiteral("icon_band_100x38")}},
        {{"PaceLet-Value", "Q6"}, {QStringLiteral("迅鹿智能手表"), QStringLiteral("icon_watch_100x38")}},
        {{"Q", "Q5", "PaceLet-Lite3"}, {QStringLiteral("小Q智能运动鞋"), QStringLiteral("icon_shoes_100x38")}},
        {{"Q7", "Q7R", "Q7R2"}, {QStringLiteral("迅鹿嗒嗒手环"), QStringLiteral("icon_band_100x38")}},
        {{"PaceLet"}, {QStringLiteral("迅鹿智能设备"), QStringLiteral("icon_default_100x38")}},
    };
    return table;
}

struct NamedModel
{
    QStringList names;
    QString model;
};

// Tried in order; the first match wins.
const QList<NamedModel> &models()
{
    // This list is not the same as rows(). "Q" and "PaceLet" have a row but give Unknown here,
    // while "Pacelet" gives VT2 but has no row title.
    static const QList<NamedModel> table = {
        {{"Pacelet"}, DeviceModelCode::VT2},
        {{"Pacelet-Lite2", "Q3R"}, DeviceModelCode::VR7},
        {{"Pacelet-Lite", "Q3"}, DeviceModelCode::VR2},
        {{"PaceLet-Value", "Q6"}, DeviceModelCode::VT4},
        {{"Q5", "PaceLet-Lite3"}, DeviceModelCode::VR0},
        {{"Q7R", "Q7"}, DeviceModelCode::VT9},
        {{"Q7R2"}, DeviceModelCode::VTA},
    };
    return table;
}

} // namespace

AdvertisedNameTable::Row AdvertisedNameTable::row(const QString &name)
{
    for (const NamedRow &entry : rows()) {
        if (entry.names.contains(name, Qt::CaseSensitive))
            return entry.row;
    }
    // Both texts are empty for a name the table does not list.
    return {};
}

QString AdvertisedNameTable::deviceNameModel(const QString &name)
{
    for (const NamedModel &entry : models()) {
        if (entry.names.contains(name, Qt::CaseSensitive))
            return entry.model;
    }
    return DeviceModelCode::Unknown;
}

bool AdvertisedNameTable::isKeyPressBindFamily(const QString &name)
{
    // These three names map to VT9 or VTA in models(), so the answer agrees with
    // DeviceModelCode::bindPath for them.
    return QStringList{"Q7R", "Q7", "Q7R2"}.contains(name, Qt::CaseSensitive);
}
