#pragma once

#include <QHashFunctions>
#include <QMetaType>

// A row of a table: its section and its row within the section.
struct IndexPath
{
    int section = -1;
    int row = -1;

    bool isValid() const { return section >= 0 && row >= 0; }
    bool operator==(const IndexPath &other) const = default;
    auto operator<=>(const IndexPath &other) const = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) { return qHashMulti(seed, path.section, path.row); }

Q_DECLARE_METATYPE(IndexPath)
