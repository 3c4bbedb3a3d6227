#include "platform/services/DesktopPushClient.h"

#include "platform/core/Sandbox.h"
#include "platform/core/SharedService.h"

#include <QFile>
#include <QTimer>
#include <QUuid>

PushClient &PushClient::shared() { return SharedService<PushClient, DesktopPushClient>::instance(); }
void PushClient::setShared(std::unique_ptr<PushClient> client)
{
    SharedService<PushClient, DesktopPushClient>::replace(std::move(client));
}

namespace {

// The same client id across launches, as the real service gives.
QString storedClientId()
{
    QFile file(Sandbox::library() + QStringLiteral("/push-client-id"));
    if (file.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(file.readAll()).trimmed();
        if (!id.isEmpty())
            return id;
    }
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(id.toLatin1());
    return id;
}

} // namespace

bool DesktopPushClient::start(const QString &appId, const QString &appKey, const QString &appSecret,
                              PushClientDelegate *delegate, QString *error)
{
    Q_UNUSED(appId)
    Q_UNUSED(appKey)
    Q_UNUSED(appSecret)
    if (error)
        error->clear();
    m_delegate = delegate;
    if (m_clientId.isEmpty())
        m_clientId = storedClientId();
    if (m_delegate) {
        const QString id = m_clientId;
        QTimer::singleShot(0, [this, id] {
            if (m_delegate)
                m_delegate->pushClientDidRegisterClient(id);
        });
    }
    return true;
}

void DesktopPushClient::deliverPayload(const QString &payloadId, const QByteArray &payload)
{
    m_payloads.insert(payloadId, payload);
    if (m_delegate)
        m_delegate->pushClientDidReceivePayload(payloadId, QString(), QString(), QString());
}
