#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QXmlStreamReader;

// The provinces and, per province, the names the user can pick as a city,
// read from the "province_data" XML resource. A municipality (北京, 上海,
// 天津, 重庆) lists its districts; every other province lists its cities.
// The parser follows element starts and ends only and does not check
// nesting: the province in force is the one that started last.
struct RegionTable
{
    QStringList provinces;                 // document order, repeats kept
    QMap<QString, QStringList> namesByProvince;

    // nullopt when the document is malformed; nothing of it is kept then.
    static std::optional<RegionTable> parse(QXmlStreamReader &reader);
    static std::optional<RegionTable> parse(const QByteArray &document);
    // The table shipped in the application's resources.
    static std::optional<RegionTable> fromResource();

    static bool isMunicipality(const QString &name);

    // The preference values: `area` (province → list of names) and
    // `provinceArr` (list of names).
    QVariantMap areaValue() const;
    QVariantList provinceArrValue() const;
    // Writes both preference keys, replacing their previous values.
    void store() const;
    // Reads and stores the shipped table; false when it could not be read.
    static bool storeFromResource();
    // Stores the shipped table unless both keys are present (a logout in
    // this run removed them).
    static void ensureStored();
};
