#include "transit/WBApduHandler.h"

#include "app/WBLogSingleton.h"
#include "platform/core/ServiceRegistry.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/CardTunnelExchange.h"
#include "watchlink/WatchFrameBuilder.h"

#include <QCoreApplication>
#include <QThread>

namespace {

void log(const QString &text)
{
    WBLogSingleton::sharedSingleTon().writeLog(text);
}

// An APDU's lines are held in memory, as a sync's per-packet lines are: a
// file append per APDU would cost more than the APDU's round trip. The
// channel's close line (writeLog) writes them out.
void logApdu(const QString &text)
{
    WBLogSingleton::sharedSingleTon().writeLogBuffered(text);
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Runs `work` on the GUI thread, where the central lives, and waits for it.
// Callers are on a worker thread (checked before).
template <typename Work>
auto onGui(Work work)
{
    decltype(work()) result{};
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}

// Queues `work` for the GUI thread without waiting.
template <typename Work>
void laterOnGui(Work work)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

CardTunnelExchange &tunnel(BleCentral &central)
{
    return central.bleCommunicator()->cardTunnel();
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// What a BLE step hands back to the waiting worker.
struct Started
{
    bool ok = false;
    quint64 epoch = 0;
    CardTunnelExchange *tunnel = nullptr;
};

} // namespace

std::shared_ptr<WBApduHandler> WBApduHandler::sharedInstance()
{
    static QMutex lock;
    static std::shared_ptr<WBApduHandler> instance;
    QMutexLocker locker(&lock);
    if (!instance) {
        instance = std::make_shared<WBApduHandler>();
        ServiceRegistry::add("WBApduHandler", [] {
            QMutexLocker relock(&lock);
            instance.reset();
        });
    }
    return instance;
}

WBApduHandler::Waits WBApduHandler::waits() const
{
    QMutexLocker locker(&m_lock);
    return m_waits;
}

void WBApduHandler::setWaits(const Waits &waits)
{
    QMutexLocker locker(&m_lock);
    m_waits = waits;
}

bool WBApduHandler::connect()
{
    log(QStringLiteral(" vazev++apdu gointo connect cmd  "));
    // On the GUI thread the band's frame could never arrive while we wait.
    if (onGuiThread()) {
        log(QStringLiteral(" vazev++apdu gointo connect return0  "));
        return false;
    }
    const Started started = onGui([] {
        BleCentral &central = BleCentral::sharedInstanse();
        if (!central.hasCardCharacteristic() || !central.blepoweron())
            return Started{};
        central.setCardTaskRunning(true);
        const quint64 epoch = tunnel(central).linkEpoch();
        central.openTrafficCardnotification();
        return Started{true, epoch, &tunnel(central)};
    });
    if (!started.ok) {
        log(QStringLiteral(" vazev++apdu gointo connect return0  "));
        return false;
    }
    const auto outcome = started.tunnel->waitReady(started.epoch, waits().readyMs);
    if (outcome == CardTunnelExchange::Outcome::Answered) {
        log(QStringLiteral(" vazev++apdu gointo connect return1  "));
        return true;
    }
    if (outcome == CardTunnelExchange::Outcome::TimedOut)
        sendDebugFrame();
    laterOnGui([] {
        BleCentral &central = BleCentral::sharedInstanse();
        tunnel(central).setResetok(0);
        central.setCardTaskRunning(false);
    });
    log(QStringLiteral(" vazev++apdu gointo connect return0  "));
    return false;
}

void WBApduHandler::disConnect()
{
    log(QStringLiteral(" vazev++apdu gointo disconnet cmd  "));
    auto close = [] {
        BleCentral &central = BleCentral::sharedInstanse();
        if (!central.connectedDevice().isEmpty()) {
            const QByteArray frame = WatchFrameBuilder::cardClose();
            log(QStringLiteral(" vazev++write close cmd to device : %1  ").arg(hex(frame)));
            central.bleSendData(frame);
            // The next connect switches them on again, which the band
            // answers with a new card-ready frame.
            central.closeTrafficCardnotification();
        }
        tunnel(central).setResetok(0);
        central.setCardTaskRunning(false);
    };
    if (onGuiThread()) {
        close();
        return;
    }
    onGui([&] {
        close();
        return true;
    });
}

bool WBApduHandler::isConnect()
{
    if (onGuiThread())
        return tunnel(BleCentral::sharedInstanse()).resetok() == 1;
    return onGui([] { return tunnel(BleCentral::sharedInstanse()).resetok(); }) == 1;
}

std::optional<FMData> WBApduHandler::handle(const FMData &command)
{
    const QByteArray apdu(reinterpret_cast<const char *>(command.data()), qsizetype(command.size()));
    const QString described = describeCommand(apdu);
    if (onGuiThread()) {
        logApdu(QStringLiteral(" vazev++apdu reciveData=%1 on the main thread  ").arg(described));
        return std::nullopt;
    }
    const auto frame = WatchFrameBuilder::cardApdu(apdu);
    if (!frame) {
        logApdu(QStringLiteral(" vazev++apdu reciveData=%1 too long  ").arg(described));
        return std::nullopt;
    }
    const QByteArray bytes = frame.value();
    const Started started = onGui([&] {
        BleCentral &central = BleCentral::sharedInstanse();
        if (!central.blepoweron() || central.connectedDevice().isEmpty())
            return Started{};
        // A reply that came too late for the APDU before must not answer this one.
        CardTunnelExchange &cardTunnel = tunnel(central);
        cardTunnel.clearReply();
        const quint64 epoch = cardTunnel.linkEpoch();
        if (!central.bleSendData(bytes))
            return Started{};
        return Started{true, epoch, &cardTunnel};
    });
    QByteArray reply;
    const auto outcome = started.ok ? started.tunnel->waitReply(started.epoch, waits().replyMs, &reply)
                                    : CardTunnelExchange::Outcome::LinkEnded;
    switch (outcome) {
    case CardTunnelExchange::Outcome::Answered:
        logApdu(QStringLiteral(" vazev++apdu reciveData=%1 backData=%2  ").arg(described, describeReply(reply)));
        return FMData(reply.begin(), reply.end());
    case CardTunnelExchange::Outcome::LinkEnded:
        logApdu(QStringLiteral(" vazev++apdu reciveData=%1 blepoweron=%2  ").arg(described).arg(0));
        return std::nullopt;
    case CardTunnelExchange::Outcome::TimedOut:
        break;
    }
    sendDebugFrame();
    log(QStringLiteral(" vazev++apdu reciveData=%1 timeout  ").arg(described));
    QThread::msleep(ulong(waits().pauseAfterTimeoutMs));
    return std::nullopt;
}

void WBApduHandler::sendDebugFrame()
{
    laterOnGui([] {
        BleCentral &central = BleCentral::sharedInstanse();
        if (central.connectedDevice().isEmpty())
            return;
        const QByteArray frame = WatchFrameBuilder::cardReadDebug();
        log(QStringLiteral("vazev++write read debug data to device : %1  ").arg(hex(frame)));
        central.bleSendData(frame);
    });
}

QString WBApduHandler::describeCommand(const QByteArray &command)
{
    return QStringLiteral("%1 (%2 bytes)").arg(hex(command.left(4))).arg(command.size());
}

QString WBApduHandler::describeReply(const QByteArray &reply)
{
    return QStringLiteral("%1 (%2 bytes)").arg(hex(reply.right(2))).arg(reply.size());
}
