#pragma once

#include <QStringList>

#include <memory>

// What the app asks of the phone system itself: the icon badge, scheduled
// local notifications and the registration for remote notifications.
class ApplicationServices
{
public:
    virtual ~ApplicationServices() = default;

    virtual int applicationIconBadgeNumber() const = 0;
    virtual void setApplicationIconBadgeNumber(int number) = 0;
    virtual void cancelAllLocalNotifications() = 0;
    // Asks for remote notifications of the badge, sound and alert types with
    // the given action categories.
    virtual void registerForRemoteNotifications(const QStringList &categories) = 0;

    static ApplicationServices &shared();
    static void setShared(std::unique_ptr<ApplicationServices> services);
};

// The desktop has no badge or remote notifications: it keeps the state the
// app sets so that it reads back consistently.
class DesktopApplicationServices : public ApplicationServices
{
public:
    int applicationIconBadgeNumber() const override { return m_badge; }
    void setApplicationIconBadgeNumber(int number) override { m_badge = number; }
    void cancelAllLocalNotifications() override {}
    void registerForRemoteNotifications(const QStringList &categories) override { m_categories = categories; }

private:
    int m_badge = 0;
    QStringList m_categories;
};
