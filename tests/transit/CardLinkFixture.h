#pragma once

#include "platform/core/ServiceRegistry.h"
#include "tests/support/TestEnvironment.h"
#include "tests/watchlink/BandFixture.h"
#include "transit/WBApduHandler.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/CardTunnelExchange.h"

#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <thread>

// The app's central linked to an in-process simulated band under the
// transit-card reason, owned by `page`, with the APDU handler's waits short.
// Card work runs on a worker thread, as the card client runs it, while this
// thread delivers the link's events.
struct CardLinkFixture
{
    BandFixture f;
    std::unique_ptr<QObject> page = std::make_unique<QObject>();
    std::shared_ptr<WBApduHandler> handler = WBApduHandler::sharedInstance();

    static SimBand::Config issuedBand()
    {
        SimBand::Config config;
        config.secureElement.issued = true;
        config.secureElement.balance = 10000;
        return config;
    }

    explicit CardLinkFixture(SimBand::Config config = issuedBand(), WBApduHandler::Waits waits = {2000, 2000, 0})
        : f(config)
    {
        handler->setWaits(waits);
        f.bindTo(config.mac);
        f.powerUp();
        f.central().takeLink(ConnectReasonTransitCard, page.get(), BleCentral::Task::None, BleCentral::Start::Owner);
        f.central().startScan();
        EXPECT_TRUE(f.waitFor(NotificationNames::CardConnect));
    }

    CardTunnelExchange &tunnel() { return f.central().bleCommunicator()->cardTunnel(); }

    // Runs `work` on a worker thread and serves this thread's events until it
    // ends. Its end reaches this thread as the card worker's results do: as
    // an event queued after whatever the work queued for this thread.
    template <typename T>
    T onWorker(const std::function<T()> &work, int timeoutMs = 10000)
    {
        T result{};
        auto done = std::make_shared<bool>(false);
        std::thread worker([&] {
            result = work();
            QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { *done = true; }, Qt::QueuedConnection);
        });
        const bool ended = TestEnvironment::waitUntil([&] { return *done; }, timeoutMs);
        worker.join();
        EXPECT_TRUE(ended) << "the card work did not end in time";
        return result;
    }

    bool connect()
    {
        return onWorker<bool>([this] { return handler->connect(); });
    }
    std::optional<FMData> handle(const QByteArray &apdu, int timeoutMs = 10000)
    {
        return onWorker<std::optional<FMData>>([&] { return handler->handle(FMData(apdu.begin(), apdu.end())); },
                                               timeoutMs);
    }
    bool bandReceived(const char *hex)
    {
        return TestEnvironment::waitUntil([&] { return f.band->received().contains(QLatin1String(hex)); }, 5000);
    }
    static QByteArray bytes(const std::optional<FMData> &reply)
    {
        return reply ? QByteArray(reinterpret_cast<const char *>(reply->data()), qsizetype(reply->size())) : QByteArray();
    }
};
