/*
 * Reads the province XML into a list of provinces and a name list per province, and writes both to
 * the preference store under the area and provinceArr keys. parse walks the stream once and
 * fromResource feeds it the bundled file. store overwrites both keys. ensureStored rebuilds them
 * only when either is missing.
 */
#include "app/RegionTable.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

const QString kResourcePath = QStringLiteral(":/province_data.xml");

// Keeps the names in order as plain strings inside the stored list.
QVariantList variantList(const QStringList &names)
{
    QVariantList list;
    list.reserve(names.size());
    for (const QString &name : names)
        list.append(name);
    return list;
}

} // namespace

// Only these four exact names count; any other spelling of them does not.
bool RegionTable::isMunicipality(const QString &name)
{
    static const QStringList municipalities{QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("天津"),
                                            QStringLiteral("重庆")};
    return municipalities.contains(name);
}

std::optional<RegionTable> RegionTable::parse(QXmlStreamReader &reader)
{
    RegionTable table;
    // Unset until the first province starts, so ends and districts before then are ignored. Cities
    // seen before it are dropped by that province's clear.
    std::optional<QString> current;
    QStringList currentNames;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.attributes().value(QStringLiteral("name")).toString();
            const auto element = reader.name();
            // The clear makes each list hold only names seen since its province started. A
            // repeated province name replaces its earlier entry in namesByProvince, while
            // provinces keeps both.
            if (element == QStringLiteral("province")) {
                currentNames.clear();
                table.provinces.append(name);
                current = name;
            } else if (element == QStringLiteral("city")) {
                // A city named like a municipality is skipped because its districts are listed
                // instead. Example: province 北京 with city 北京 and districts A and B gives [A, B].
                if (!isMunicipality(name))
                    currentNames.append(name);
            } else if (element == QStringLiteral("district")) {
                // Under any other province, districts are skipped and only its cities are kept.
                if (current && isMunicipality(*current))
                    currentNames.append(name);
            }
        } else if (reader.isEndElement() && current) {
            // Every end writes the current province's list, so names added
            // after an inner end still reach its entry.
            table.namesByProvince.insert(*current, currentNames);
        }
    }
    // On a stream error the partly built table is dropped.
    if (reader.hasError())
        return std::nullopt;
    return table;
}

std::optional<RegionTable> RegionTable::parse(const QByteArray &document)
{
    QXmlStreamReader reader(document);
    return parse(reader);
}

std::optional<RegionTable> RegionTable::fromResource()
{
    QFile file(kResourcePath);
    // An unreadable resource is treated like a malformed document.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

QVariantMap RegionTable::areaValue() const
{
    QVariantMap area;
    for (auto it = namesByProvince.cbegin(); it != namesByProvince.cend(); ++it)
        area.insert(it.key(), variantList(it.value()));
    return area;
}

QVariantList RegionTable::provinceArrValue() const { return variantList(provinces); }

void RegionTable::store() const
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(areaValue(), PreferenceKeys::Area);
    defaults.setObject(provinceArrValue(), PreferenceKeys::ProvinceArr);
}

bool RegionTable::storeFromResource()
{
    const std::optional<RegionTable> table = fromResource();
    if (!table)
        return false;
    table->store();
    return true;
}

void RegionTable::ensureStored()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Either key missing rewrites both. A failed read leaves them missing, so the next call tries
    // again.
    if (!defaults.contains(PreferenceKeys::Area) || !defaults.contains(PreferenceKeys::ProvinceArr))
        storeFromResource();
}
