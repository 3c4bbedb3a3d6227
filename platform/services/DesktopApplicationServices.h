#pragma once

#include "platform/services/ApplicationServices.h"

#include <QObject>

// The desktop has no badge or push service of the system: it keeps the state
// the app sets so that it reads back consistently, and answers the
// registration with a device token of its own, the same at every launch.
class DesktopApplicationServices : public ApplicationServices
{
public:
    static constexpr int kDeviceTokenBytes = 32;

    int applicationIconBadgeNumber() const override { return m_badge; }
    void setApplicationIconBadgeNumber(int number) override { m_badge = number; }
    void cancelAllLocalNotifications() override {}
    void setRemoteNotificationDelegate(RemoteNotificationDelegate *delegate) override { m_delegate = delegate; }
    void registerForRemoteNotifications() override;
    void registerUserNotificationSettings(int types, const QList<UserNotificationCategory> &categories) override;

private:
    int m_badge = 0;
    int m_types = 0;
    QList<UserNotificationCategory> m_categories;
    RemoteNotificationDelegate *m_delegate = nullptr;
    QObject m_context; // owns the answers still to come
};
