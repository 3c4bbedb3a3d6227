#pragma once

#include "service/ServiceResult.h"

#include <QJsonObject>
#include <QString>

// How the competition records read a reply dictionary: keys matched exactly,
// case included. A number or a string of decimal digits gives its value;
// an absent or null value, or one that holds no integer, reads 0. A text
// field takes a string and reads anything else as empty.
namespace GameFields {

inline qint64 integer(const QJsonObject &dic, const char *key)
{
    return ServiceResult::integerValue(dic.value(QLatin1String(key)));
}

inline qint32 integer32(const QJsonObject &dic, const char *key)
{
    return qint32(integer(dic, key));
}

inline QString text(const QJsonObject &dic, const char *key)
{
    return dic.value(QLatin1String(key)).toString();
}

} // namespace GameFields
