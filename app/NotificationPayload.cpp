/*
 * Encodes and decodes the two numeric payloads: the percent as decimal text in userInfo, and the
 * ROM progress as the notification's object.
 */
#include "app/NotificationPayload.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"

QVariantMap NotificationPayload::percentUserInfo(int percent)
{
    return {{NotificationNames::PercentKey, QString::number(percent)}};
}

std::optional<int> NotificationPayload::percent(const Notification &notification)
{
    bool ok = false;
    // A missing key reads as empty text, which toInt rejects, so absence gives nullopt rather than
    // 0.
    const int value = notification.userInfo.value(NotificationNames::PercentKey).toString().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QVariant NotificationPayload::romProgressObject(float progress)
{
    return QVariant::fromValue(progress);
}

std::optional<float> NotificationPayload::romProgress(const Notification &notification)
{
    // A double is accepted as well as a float. Any other type, a number held as text included,
    // gives nullopt.
    const int type = notification.object.typeId();
    if (type != QMetaType::Float && type != QMetaType::Double)
        return std::nullopt;
    return notification.object.toFloat();
}
