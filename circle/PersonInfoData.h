#pragma once

#include <QJsonObject>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The profile shown on a user's home page, made from the whole reply of
// appgetotheruserinfo. Every value is kept as the reply gave it (numbers as
// numbers, texts as texts); a missing key leaves its field invalid. The
// profile editor reads the album: the "album" entries ("PicUrl", "AlbumId").
struct PersonInfoData
{
    std::optional<QVariantList> albumArr;
    QVariant userId;
    QVariant phoneNumber; // the reply carries none
    QVariant nickname;
    QVariant sex;
    QVariant headImgUrl;
    QVariant healthPoints;
    QVariant province;
    QVariant city;
    QVariant level;
    QVariant Hobby;
    QVariant signText;
    QVariant followmecount;
    QVariant ifollowcount;
    // "DeviceModel" of the last "data" entry whose "Mac" equals "currentMac".
    QVariant currentDeviceModel;
    QVariant followed;

    static PersonInfoData initWithDic(const QJsonObject &reply);

    // A field as shown: its text, empty when missing.
    static QString text(const QVariant &value);
    // A field as a whole number: 0 when missing or not a number.
    static qint64 number(const QVariant &value);
};
