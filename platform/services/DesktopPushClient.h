#pragma once

#include "platform/services/PushClient.h"

#include <QHash>
#include <QPointer>

// A desktop stands in for the phone's push service: it gives the app a
// stable client id (kept in the sandbox) and reports it to the delegate, and
// keeps payloads that a developer drops into it. No network is involved.
class DesktopPushClient : public PushClient
{
public:
    bool start(const QString &appId, const QString &appKey, const QString &appSecret,
               PushClientDelegate *delegate, QString *error) override;
    void runBackgroundEnable(bool enable) override { m_background = enable; }
    void enterBackground() override {}
    void resume() override {}
    void registerDeviceToken(const QString &token) override { m_deviceToken = token; }
    QByteArray retrievePayloadById(const QString &payloadId) override { return m_payloads.value(payloadId); }
    QString clientId() const override { return m_clientId; }

    // Delivers a payload as the push service would.
    void deliverPayload(const QString &payloadId, const QByteArray &payload);

private:
    PushClientDelegate *m_delegate = nullptr;
    QString m_clientId;
    QString m_deviceToken;
    QHash<QString, QByteArray> m_payloads;
    bool m_background = false;
};
