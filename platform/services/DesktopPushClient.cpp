/*
 * Stands in for the push service. start loads or creates the client id, announces it to the
 * delegate, reads the pushHost setting and begins polling. Each poll is an HTTP GET; its answer
 * hands payloads to deliverPayload and then starts the next poll, either at once or when the
 * minimum interval ends. A failed poll waits for the retry timer instead.
 */
#include "platform/services/DesktopPushClient.h"

#include "platform/core/Configuration.h"
#include "platform/core/Sandbox.h"
#include "platform/core/SharedService.h"
#include "platform/core/Timer.h"
#include "platform/net/HttpClient.h"

#include <QFile>
#include <QJsonArray>
#include <QTimer>
#include <QUuid>

#include <utility>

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
    // A missing, unreadable or empty file gives a new UUID of 32 hex digits. If it cannot be
    // stored, the next launch makes another.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    // It identifies this install to the push service: the owner's alone.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate, Sandbox::kOwnerOnlyFile))
        file.write(id.toLatin1());
    return id;
}

} // namespace

DesktopPushClient::DesktopPushClient()
    : m_context(std::make_unique<QObject>())
    , m_retry(new Timer(m_context.get()))
    , m_minInterval(new Timer(m_context.get()))
{
    m_retry->setSingleShot(true);
    QObject::connect(m_retry, &Timer::timeout, m_context.get(), [this] { poll(); });
    m_minInterval->setSingleShot(true);
    m_minInterval->setInterval(kMinPollIntervalMs);
    QObject::connect(m_minInterval, &Timer::timeout, m_context.get(), [this] {
        // exchange clears the flag, so a poll deferred by pollEnded starts exactly once when the
        // interval ends.
        if (std::exchange(m_pollWhenDue, false))
            poll();
    });
}

DesktopPushClient::~DesktopPushClient() = default;

bool DesktopPushClient::start(const QString &appId, const QString &appKey, const QString &appSecret,
                              PushClientDelegate *delegate, QString *error)
{
    Q_UNUSED(appKey)
    Q_UNUSED(appSecret)
    if (error)
        error->clear();
    m_appId = appId;
    m_delegate = delegate;
    if (m_clientId.isEmpty())
        m_clientId = storedClientId();
    if (m_delegate) {
        const QString id = m_clientId;
        // The id is announced after start returns; a delegate detached in the meantime is not
        // called.
        QTimer::singleShot(0, m_context.get(), [this, id] {
            if (m_delegate)
                m_delegate->pushClientDidRegisterClient(id);
        });
    }
    m_pushHost = QUrl(Configuration::value(QStringLiteral("pushHost")));
    resume();
    return true;
}

void DesktopPushClient::resume()
{
    // m_polling is set by the first poll and is not cleared here, so resume starts at most one
    // chain of polls. It also needs a valid host and a client id.
    if (!m_polling && m_pushHost.isValid() && !m_pushHost.isEmpty() && !m_clientId.isEmpty())
        poll();
}

void DesktopPushClient::detachDelegate(PushClientDelegate *delegate)
{
    if (m_delegate == delegate)
        m_delegate = nullptr;
}

bool DesktopPushClient::isWaitingToPoll() const
{
    return m_pollWhenDue || m_retry->isActive();
}

void DesktopPushClient::poll()
{
    m_polling = true;
    m_minInterval->start();
    QByteArray base = m_pushHost.toEncoded();
    while (base.endsWith('/'))
        base.chop(1);
    HttpRequest request = HttpRequest::get(QUrl::fromEncoded(base + "/push/poll"), {{QStringLiteral("clientid"), m_clientId}});
    request.timeoutMs = kPollTimeoutMs;
    HttpClient::send(request, m_context.get(), [this](const HttpResult &result) { pollEnded(result.ok(), result.json); });
}

void DesktopPushClient::pollEnded(bool ok, const QJsonObject &reply)
{
    if (!ok) {
        // The host is away or broken: try again a little later, not at once.
        m_retry->start(m_retryDelayMs);
        return;
    }
    for (const QJsonValue &entry : reply.value(QStringLiteral("payloads")).toArray()) {
        const QString id = entry.toObject().value(QStringLiteral("id")).toString();
        if (!id.isEmpty())
            deliverPayload(id, entry.toObject().value(QStringLiteral("data")).toString().toUtf8());
    }
    // A poll that started 300 ms ago waits 700 ms more for the interval to end. One the host held
    // for 20 s starts the next poll at once.
    if (m_minInterval->isActive())
        m_pollWhenDue = true;
    else
        poll();
}

void DesktopPushClient::deliverPayload(const QString &payloadId, const QByteArray &payload)
{
    keep(payloadId, payload);
    if (m_delegate)
        m_delegate->pushClientDidReceivePayload(payloadId, QString(), payloadId, m_appId);
}

void DesktopPushClient::keep(const QString &payloadId, const QByteArray &payload)
{
    // A repeated id first removes its old copy, so its bytes are not counted twice and it becomes
    // the newest.
    if (m_payloads.contains(payloadId)) {
        m_keptBytes -= m_payloads.take(payloadId).size();
        m_payloadOrder.removeOne(payloadId);
    }
    // A payload larger than the whole budget is delivered but not kept.
    if (payload.size() > kKeptPayloadBytes)
        return;
    // The oldest payloads go until there is room. With 64 kept, one goes; with 900 KiB kept and
    // 200 KiB coming, the oldest go until at most 824 KiB remain.
    while (!m_payloadOrder.isEmpty()
           && (m_payloadOrder.size() >= kKeptPayloads || m_keptBytes + payload.size() > kKeptPayloadBytes))
        m_keptBytes -= m_payloads.take(m_payloadOrder.dequeue()).size();
    m_payloadOrder.enqueue(payloadId);
    m_payloads.insert(payloadId, payload);
    m_keptBytes += payload.size();
}
