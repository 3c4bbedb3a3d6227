#pragma once

#include "platform/services/PushClient.h"

#include <QHash>
#include <QObject>
#include <QQueue>
#include <QUrl>

#include <memory>

class Timer;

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
    // A poll starts at least this long after the one before it started, so a
    // host that answers at once (with payloads or without) is not polled in
    // a tight loop.
    static constexpr int kMinPollIntervalMs = 1000;
    // Payloads kept for retrievePayloadById, newest last: at most this many,
    // and at most this many bytes together (a larger one is not kept).
    static constexpr int kKeptPayloads = 64;
    static constexpr qsizetype kKeptPayloadBytes = 1024 * 1024;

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
    // The next poll waits for its time (after a failure or a quick answer).
    bool isWaitingToPoll() const;
    void setRetryDelayMs(int ms) { m_retryDelayMs = ms; }
    qsizetype keptPayloadBytes() const { return m_keptBytes; }

private:
    void poll();
    void pollEnded(bool ok, const QJsonObject &reply);
    void keep(const QString &payloadId, const QByteArray &payload);

    std::unique_ptr<QObject> m_context; // owns poll completions and the timers
    Timer *m_retry = nullptr;
    Timer *m_minInterval = nullptr; // runs from a poll's start for kMinPollIntervalMs
    bool m_pollWhenDue = false;     // a poll ended early: the next starts when m_minInterval ends
    PushClientDelegate *m_delegate = nullptr;
    QString m_appId;
    QString m_clientId;
    QString m_deviceToken;
    QHash<QString, QByteArray> m_payloads;
    QQueue<QString> m_payloadOrder;
    qsizetype m_keptBytes = 0;
    QUrl m_pushHost;
    bool m_polling = false;
    bool m_background = false;
    int m_retryDelayMs = kRetryDelayMs;
};
