// A card's trade records read through the APDU tunnel: the card client on the
// app's card worker thread reads them through the app's APDU handler (channel
// opened, 21 APDUs, channel closed), each APDU queued to the GUI thread, sent as a
// card frame to the in-process simulated band and its answer waited for on
// the card tunnel. Beside it, the same frames written by the GUI thread on
// the same link and each answer taken as soon as it is there, without the
// handler. Its target is what the handler's path adds per APDU: at most
// 50 us, 0.7 % of the shortest BLE connection interval (7.5 ms), which is
// what an APDU waits for on a real band. The ratio of the two is printed
// as well, without a target: the bare answer takes some 18 us in process, so
// one hand-off between threads per APDU is enough to double it.

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "bench/RatioReporter.h"
#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/DirectBleBackend.h"
#include "transit/CardWorker.h"
#include "transit/TransitCardClient.h"
#include "transit/WBApduHandler.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/CardTunnelExchange.h"
#include "watchlink/WatchFrameBuilder.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr double kTargetAddedUsPerApdu = 50;
constexpr int kRecords = 8;

// The APDUs the records read sends: the application, the trade file and its
// records up to the end, the detail file and its records up to the end.
QList<QByteArray> recordsReadApdus()
{
    QList<QByteArray> apdus{QByteArray::fromHex("00A4040009A00000000386980701"), QByteArray::fromHex("00A40000020007")};
    for (int n = 1; n <= kRecords + 1; ++n)
        apdus.append(QByteArray::fromHex("00B2") + char(n) + QByteArray::fromHex("0400"));
    apdus.append(QByteArray::fromHex("00A40000020018"));
    for (int n = 1; n <= kRecords + 1; ++n)
        apdus.append(QByteArray::fromHex("00B2") + char(n) + QByteArray::fromHex("0400"));
    return apdus;
}

bool spinUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 2000000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The band with an issued card of full trade files, linked to the app's
// central under the transit-card reason, until the end of the benchmark.
class LinkedBand
{
public:
    LinkedBand()
    {
        SimBand::Config config;
        config.secureElement.issued = true;
        config.secureElement.balance = 10000;
        m_band = std::make_unique<SimBand>(config);
        QList<QByteArray> trades;
        QList<QByteArray> details;
        for (int n = kRecords; n >= 1; --n) {
            trades.append(QByteArray(16, char(n == kRecords ? 0x03 : 0x00)));
            details.append(QByteArray::fromHex("0001000064000000320600000900000020261201083000"));
        }
        m_band->secureElement().setRecords0007(trades);
        m_band->secureElement().setRecords0018(details);
        SimPeripheral *peripheral = m_band.get();
        BleBackend::setFactory([peripheral] { return std::make_unique<DirectBleBackend>(QList<SimPeripheral *>{peripheral}); });
        UserDefaults::standardUserDefaults().setObject(m_band->config().mac, PreferenceKeys::LastWatch);
        NotificationCenter::defaultCenter().addObserver(&m_observer, NotificationNames::CardConnect,
                                                        [this](const Notification &) { m_linked = true; });
        BleCentral::resetForTesting();
        BleCentral &central = BleCentral::sharedInstanse();
        spinUntil([&] { return central.blepoweron(); });
        if (central.takeLink(ConnectReasonTransitCard, &m_page) == BleCentral::Claim::Busy)
            qWarning("%s", qPrintable(BleCentral::kBusyText));
        spinUntil([this] { return m_linked; });
    }

    bool linked() const { return m_linked; }

private:
    std::unique_ptr<SimBand> m_band;
    QObject m_observer;
    QObject m_page;
    bool m_linked = false;
};

// Made on first use and kept to the process's end, past the application.
LinkedBand &linkedBand()
{
    static LinkedBand *band = new LinkedBand;
    return *band;
}

void BM_ApduTunnelRecordsRead(benchmark::State &state)
{
    if (!linkedBand().linked()) {
        state.SkipWithError("the band did not link");
        return;
    }
    FMNfcosClientManager &manager = TransitCardClient::shared().facade();
    manager.setApduHandler(WBApduHandler::sharedInstance());
    QObject page;
    for (auto _ : state) {
        bool done = false;
        size_t records = 0;
        CardWorker::sharedInstance().run<size_t>(
            &page, [&manager] { return manager.getCardAppRecordsWithCardAppType(1).size(); },
            [&](size_t read) {
                records = read;
                done = true;
            });
        spinUntil([&] { return done; });
        if (records != kRecords)
            state.SkipWithError("the records did not come");
    }
    manager.setApduHandler(nullptr);
}

void BM_BareCardFrames(benchmark::State &state)
{
    if (!linkedBand().linked()) {
        state.SkipWithError("the band did not link");
        return;
    }
    BleCentral &central = BleCentral::sharedInstanse();
    CardTunnelExchange &tunnel = central.bleCommunicator()->cardTunnel();
    QList<QByteArray> frames;
    for (const QByteArray &apdu : recordsReadApdus())
        frames.append(WatchFrameBuilder::cardApdu(apdu).value());
    for (auto _ : state) {
        central.setCardTaskRunning(true);
        tunnel.beginReady(tunnel.newTicket());
        central.openTrafficCardnotification();
        spinUntil([&] { return tunnel.resetok() == 1; });
        for (const QByteArray &frame : std::as_const(frames)) {
            // The tunnel takes a reply only for an APDU it knows was sent.
            tunnel.beginApdu(tunnel.newTicket());
            central.bleSendData(frame);
            spinUntil([&] { return tunnel.hasReply(); });
            benchmark::DoNotOptimize(tunnel.takeReply());
        }
        central.bleSendData(WatchFrameBuilder::cardClose());
        central.closeTrafficCardnotification();
        tunnel.setResetok(0);
        central.setCardTaskRunning(false);
    }
}

BENCHMARK(BM_ApduTunnelRecordsRead)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareCardFrames)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_ApduTunnelRecordsRead", "BM_BareCardFrames", "apdu tunnel ratio");
    reporter.addDifferencePerItem("BM_ApduTunnelRecordsRead", "BM_BareCardFrames", "apdu tunnel added latency per apdu",
                                  int(recordsReadApdus().size()), "us", kTargetAddedUsPerApdu);
    return runBenchmarksWithRatio(argc, argv, reporter, [] { BleCentral::resetForTesting(); });
}
