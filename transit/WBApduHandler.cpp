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

// Queues `work` for the GUI thread without waiting; false without one.
template <typename Work>
bool laterOnGui(Work work)
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

CardTunnelExchange &tunnel(BleCentral &central)
{
    return central.bleCommunicator()->cardTunnel();
}

// The central's tunnel, reached from any thread and held by the waiter: it
// lives as long as anyone holds it, and every use of it is under its lock.
std::shared_ptr<CardTunnelExchange> existingTunnel()
{
    return BleCentral::existingCardTunnel();
}

// On the GUI thread: the central whose tunnel `cardTunnel` is, or null when
// the central was made anew since the worker took it (its tunnel is not fed).
BleCentral *centralOf(const std::shared_ptr<CardTunnelExchange> &cardTunnel)
{
    BleCentral *central = BleCentral::existing();
    return central && &tunnel(*central) == cardTunnel.get() ? central : nullptr;
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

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

void WBApduHandler::endWaits()
{
    {
        QMutexLocker locker(&m_lock);
        m_waitsEnded = true;
        m_waitsEnd.wakeAll();
    }
    // The link ends with the app: the tunnel closes as at a link's end, which
    // wakes its waiters. A waiter that read the link's count before this
    // wakes; one that reads it after finds the waits ended before it waits.
    if (const auto cardTunnel = existingTunnel())
        cardTunnel->linkClosed();
}

bool WBApduHandler::waitsEnded() const
{
    QMutexLocker locker(&m_lock);
    return m_waitsEnded;
}

void WBApduHandler::pauseAfterTimeout()
{
    const int pauseMs = waits().pauseAfterTimeoutMs;
    QMutexLocker locker(&m_lock);
    if (!m_waitsEnded)
        m_waitsEnd.wait(&m_lock, QDeadlineTimer(pauseMs));
}

bool WBApduHandler::connect()
{
    log(QStringLiteral(" vazev++apdu gointo connect cmd  "));
    // On the GUI thread the band's frame could never arrive while we wait.
    const std::shared_ptr<CardTunnelExchange> cardTunnel = onGuiThread() ? nullptr : existingTunnel();
    if (!cardTunnel) {
        log(QStringLiteral(" vazev++apdu gointo connect return0  "));
        return false;
    }
    const quint64 epoch = cardTunnel->linkEpoch();
    if (waitsEnded()) {
        log(QStringLiteral(" vazev++apdu gointo connect return0  "));
        return false;
    }
    const quint64 ticket = cardTunnel->newTicket();
    const bool queued = laterOnGui([cardTunnel, ticket] {
        BleCentral *central = centralOf(cardTunnel);
        if (!central)
            return;
        if (!central->hasCardCharacteristic() || !central->blepoweron()) {
            cardTunnel->notSent(ticket);
            return;
        }
        // Its waiter gave up already: the channel is not switched on.
        if (!cardTunnel->beginReady(ticket))
            return;
        central->setCardTaskRunning(true);
        central->openTrafficCardnotification();
    });
    const auto outcome = queued ? cardTunnel->waitReady(epoch, ticket, waits().readyMs)
                                : CardTunnelExchange::Outcome::NotSent;
    if (outcome == CardTunnelExchange::Outcome::Answered) {
        log(QStringLiteral(" vazev++apdu gointo connect return1  "));
        return true;
    }
    if (outcome == CardTunnelExchange::Outcome::TimedOut)
        sendDebugFrame();
    if (outcome != CardTunnelExchange::Outcome::NotSent) {
        laterOnGui([] {
            BleCentral &central = BleCentral::sharedInstanse();
            // The channel this connect switched on goes off again: the next
            // connect asks the band afresh, and a card-ready frame still on
            // its way opens nothing.
            central.closeTrafficCardnotification();
            tunnel(central).setResetok(0);
            central.setCardTaskRunning(false);
        });
    }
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
    // The channel is closed for the card client at once; the band hears it
    // with the GUI thread's next events, before whatever the card work hands
    // back to the GUI thread after this, and before the next connect's switch.
    if (const auto cardTunnel = existingTunnel())
        cardTunnel->setResetok(0);
    laterOnGui(close);
}

bool WBApduHandler::isConnect()
{
    // The tunnel's state is kept under its own lock: any thread reads it.
    const auto cardTunnel = existingTunnel();
    return cardTunnel && cardTunnel->resetok() == 1;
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
    // The worker waits once, for the reply or the news that the frame could
    // not go out: the GUI thread is not waited for on the way.
    const std::shared_ptr<CardTunnelExchange> cardTunnel = existingTunnel();
    if (!cardTunnel) {
        logApdu(QStringLiteral(" vazev++apdu reciveData=%1 blepoweron=%2  ").arg(described).arg(0));
        return std::nullopt;
    }
    const quint64 epoch = cardTunnel->linkEpoch();
    if (waitsEnded()) {
        logApdu(QStringLiteral(" vazev++apdu reciveData=%1 blepoweron=%2  ").arg(described).arg(0));
        return std::nullopt;
    }
    const quint64 ticket = cardTunnel->newTicket();
    const bool queued = laterOnGui([bytes = frame.value(), ticket, cardTunnel] {
        BleCentral *central = centralOf(cardTunnel);
        if (!central)
            return;
        // A reply that came too late for the APDU before must not answer this
        // one, and an APDU whose waiter gave up never reaches the card.
        if (!cardTunnel->beginApdu(ticket)) {
            logApdu(QStringLiteral(" vazev++apdu given up before it was sent  "));
            return;
        }
        if (!central->blepoweron() || central->connectedDevice().isEmpty() || !central->bleSendData(bytes))
            cardTunnel->notSent(ticket);
    });
    QByteArray reply;
    const auto outcome = queued ? cardTunnel->waitReply(epoch, ticket, waits().replyMs, &reply)
                                : CardTunnelExchange::Outcome::NotSent;
    switch (outcome) {
    case CardTunnelExchange::Outcome::Answered:
        logApdu(QStringLiteral(" vazev++apdu reciveData=%1 backData=%2  ").arg(described, describeReply(reply)));
        return FMData(reply.begin(), reply.end());
    case CardTunnelExchange::Outcome::NotSent:
    case CardTunnelExchange::Outcome::LinkEnded:
        logApdu(QStringLiteral(" vazev++apdu reciveData=%1 blepoweron=%2  ").arg(described).arg(0));
        return std::nullopt;
    case CardTunnelExchange::Outcome::TimedOut:
        break;
    }
    sendDebugFrame();
    log(QStringLiteral(" vazev++apdu reciveData=%1 timeout  ").arg(described));
    pauseAfterTimeout();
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
