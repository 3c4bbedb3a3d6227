#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Receives the push service's callbacks.
class PushClientDelegate
{
public:
    virtual ~PushClientDelegate() = default;
    virtual void pushClientDidRegisterClient(const QString &clientId) = 0;
    virtual void pushClientDidReceivePayload(const QString &payloadId, const QString &taskId,
                                             const QString &messageId, const QString &appId) = 0;
};

// The push-notification client, as the app uses it.
class PushClient
{
public:
    virtual ~PushClient() = default;

    // Starts the client with the push service's credentials; false and an
    // error text when it cannot.
    virtual bool start(const QString &appId, const QString &appKey, const QString &appSecret,
                       PushClientDelegate *delegate, QString *error) = 0;
    virtual void runBackgroundEnable(bool enable) = 0;
    virtual void enterBackground() = 0;
    virtual void resume() = 0;
    virtual void registerDeviceToken(const QString &token) = 0;
    virtual QByteArray retrievePayloadById(const QString &payloadId) = 0;
    virtual QString clientId() const = 0;
    // Stops calling `delegate` (it is going away).
    virtual void detachDelegate(PushClientDelegate *delegate) = 0;

    static PushClient &shared();
    static void setShared(std::unique_ptr<PushClient> client);
};
