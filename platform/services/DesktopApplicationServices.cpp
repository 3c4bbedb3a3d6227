#include "platform/services/DesktopApplicationServices.h"

#include "platform/core/Sandbox.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// The same token across launches, as the system gives one per install.
QByteArray storedDeviceToken()
{
    QFile file(Sandbox::library() + QStringLiteral("/push-device-token"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray token = QByteArray::fromHex(file.readAll().trimmed());
        if (token.size() == DesktopApplicationServices::kDeviceTokenBytes)
            return token;
    }
    QByteArray token(DesktopApplicationServices::kDeviceTokenBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(token.data()), token.size() / 4);
    // It identifies this install to the push service: the owner's alone.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate, Sandbox::kOwnerOnlyFile))
        file.write(token.toHex());
    return token;
}

} // namespace

void DesktopApplicationServices::registerForRemoteNotifications()
{
    // The answer comes later, as the system's does.
    QTimer::singleShot(0, &m_context, [this] {
        if (m_delegate)
            m_delegate->didRegisterForRemoteNotificationsWithDeviceToken(storedDeviceToken());
    });
}

void DesktopApplicationServices::registerUserNotificationSettings(int types, const QList<UserNotificationCategory> &categories)
{
    m_types = types;
    m_categories = categories;
}
