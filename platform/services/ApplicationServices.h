#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// One button of an actionable notification.
struct UserNotificationAction
{
    enum Activation { Foreground = 0, Background = 1 };

    QString identifier;
    QString title;
    Activation activationMode = Background;
    bool destructive = false;
    bool authenticationRequired = false;
};

// A named set of actions a notification can carry.
struct UserNotificationCategory
{
    enum Context { DefaultContext = 0, MinimalContext = 1 };

    QString identifier;
    QList<UserNotificationAction> actions;
    Context context = DefaultContext;
};

// Receives what the system answers to the registration for remote
// notifications, and the remote notifications themselves.
class RemoteNotificationDelegate
{
public:
    virtual ~RemoteNotificationDelegate() = default;
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token) = 0;
    virtual void didFailToRegisterForRemoteNotificationsWithError(const QString &error) = 0;
    // `completion` (may be empty) takes the background-fetch result.
    virtual void didReceiveRemoteNotification(const QVariantMap &userInfo, const std::function<void(int)> &completion) = 0;
};

// What the app asks of the phone system itself: the icon badge, scheduled
// local notifications and the registration for remote notifications.
class ApplicationServices
{
public:
    // Notification types: badge, sound and alert together.
    static constexpr int kBadgeSoundAlert = 7;

    virtual ~ApplicationServices() = default;

    virtual int applicationIconBadgeNumber() const = 0;
    virtual void setApplicationIconBadgeNumber(int number) = 0;
    virtual void cancelAllLocalNotifications() = 0;

    // Where the registration's answer and remote notifications go.
    virtual void setRemoteNotificationDelegate(RemoteNotificationDelegate *delegate) = 0;
    // Asks for a device token; the answer goes to the delegate.
    virtual void registerForRemoteNotifications() = 0;
    virtual void registerUserNotificationSettings(int types, const QList<UserNotificationCategory> &categories) = 0;

    // A data value as the system writes it: lower-case hex digits in groups
    // of four bytes, between angle brackets ("<0a1b2c3d 4e>").
    static QString dataDescription(const QByteArray &data);

    static ApplicationServices &shared();
    static void setShared(std::unique_ptr<ApplicationServices> services);
};
