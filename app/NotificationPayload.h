#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

struct Notification;

// The numbers that notifications carry, written by the poster and read by
// the observers through the same functions, so both agree on the key, the
// form and the type. A payload that does not hold a number reads as none.
class NotificationPayload
{
public:
    // percentPost: the step sync's progress, {"percent": whole percent as
    // decimal text}.
    static QVariantMap percentUserInfo(int percent);
    static std::optional<int> percent(const Notification &notification);

    // update_rom: the firmware transfer's progress from 0 to 1, the
    // notification's object as a float.
    static QVariant romProgressObject(float progress);
    static std::optional<float> romProgress(const Notification &notification);
};
