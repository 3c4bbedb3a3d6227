#pragma once

#include "platform/services/PushClient.h"

#include <QHash>
#include <QObject>
#include <QQueue>
#include <QUrl>

#include <memory>

class QTimer;

// A desktop stands in for the phone's push service: it gives the app a
// stable client id (kept in the sandbox) and reports it to the delegate,
// and, when a push host is configured (`pushHost`), long-polls its
// "push/poll?clientid=ID" and hands each payload that comes to the delegate.
class DesktopPushClient : public PushClient
{
public:
    // The push host holds a poll open up to 20 s; the request waits longer.
    static constexpr int kPollTimeoutMs = 30000;
    // After a failed poll the next one waits this long.
    static constexpr int kRetryDelayMs = 5000;
    // Payloads kept for retrievePayloadById, newest last.
    static constexpr int kKeptPayloads = 64;

    DesktopPushClient();
    ~DesktopPushClient() override;

    bool start(const QString &appId, const QString &appKey, const QString &appSecret,
               PushClientDelegate *delegate, QString *error) override;
    void runBackgroundEnable(bool enable) override { m_background = enable; }
    void enterBackground() override {}
    void resume() override;
    void registerDeviceToken(const QString &token) override { m_deviceToken = token; }
    QByteArray retrievePayloadById(const QString &payloadId) override { return m_payloads.value(payloadId); }
    QString clientId() const override { return m_clientId; }
    void detachDelegate(PushClientDelegate *delegate) override;

    // Delivers a payload as the push service would.
    void deliverPayload(const QString &payloadId, const QByteArray &payload);

    bool isPolling() const { return m_polling; }
    void setRetryDelayMs(int ms) { m_retryDelayMs = ms; }

private:
    void poll();
    void pollEnded(bool ok, const QJsonObject &reply);

    std::unique_ptr<QObject> m_context; // owns poll completions and the retry timer
    QTimer *m_retry = nullptr;
    PushClientDelegate *m_delegate = nullptr;
    QString m_appId;
    QString m_clientId;
    QString m_deviceToken;
    QHash<QString, QByteArray> m_payloads;
    QQueue<QString> m_payloadOrder;
    QUrl m_pushHost;
    bool m_polling = false;
    bool m_background = false;
    int m_retryDelayMs = kRetryDelayMs;
};
