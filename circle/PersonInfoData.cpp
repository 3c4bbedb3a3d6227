/*
 * Builds a PersonInfoData from a profile reply and turns its loose values into text or whole
 * numbers for display. initWithDic copies each key through field, so absent and null keys both end
 * as invalid QVariants, which text shows as empty and number reads as 0.
 */
#include "circle/PersonInfoData.h"

#include <QJsonArray>

namespace {

// Undefined covers an absent key and null covers a JSON null; both give an invalid QVariant rather
// than a null-typed one.
QVariant field(const QJsonObject &reply, const char *key)
{
    const QJsonValue value = reply.value(QLatin1String(key));
    return value.isUndefined() || value.isNull() ? QVariant() : value.toVariant();
}

} // namespace

PersonInfoData PersonInfoData::initWithDic(const QJsonObject &reply)
{
    PersonInfoData info;
    // album stays nullopt unless the reply holds an array, so an empty array and a missing key
    // differ.
    if (reply.value(QStringLiteral("album")).isArray())
        info.albumArr = reply.value(QStringLiteral("album")).toArray().toVariantList();
    info.userId = field(reply, "UserId");
    info.nickname = field(reply, "Nickname");
    info.sex = field(reply, "Sex");
    info.headImgUrl = field(reply, "headImgUrl");
    info.healthPoints = field(reply, "healthPoints");
    info.province = field(reply, "province");
    info.city = field(reply, "city");
    info.level = field(reply, "level");
    info.Hobby = field(reply, "Hobby");
    info.signText = field(reply, "signText");
    info.followmecount = field(reply, "followmecount");
    info.ifollowcount = field(reply, "ifollowcount");
    info.followed = field(reply, "followed");
    const QJsonValue currentMac = reply.value(QStringLiteral("currentMac"));
    // A "data" value that is not an array reads as empty. The loop does not stop at a match, so
    // the last matching entry wins.
    for (const QJsonValue &device : reply.value(QStringLiteral("data")).toArray()) {
        const QJsonObject entry = device.toObject();
        if (currentMac.isString() && entry.value(QStringLiteral("Mac")) == currentMac)
            info.currentDeviceModel = field(entry, "DeviceModel");
    }
    return info;
}

QString PersonInfoData::text(const QVariant &value)
{
    if (!value.isValid() || value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return QString();
    // JSON numbers arrive as doubles: 42.0 shows as "42", while 1.5 keeps toString's "1.5".
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (number == qint64(number))
            return QString::number(qint64(number));
    }
    return value.toString();
}

qint64 PersonInfoData::number(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The value is truncated toward zero: 3.9 gives 3, the string "12" gives 12, and "abc" gives
    // 0.
    return ok ? qint64(number) : 0;
}
