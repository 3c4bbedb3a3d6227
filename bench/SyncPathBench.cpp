// One day of minute records (1440) pushed through the whole sync path: the
// simulated band handing its 20-byte notifications straight to the central
// (no test transport counted), reassembly, dispatch, parsing, the store, the
// per-record log lines and each packet's acknowledgement. Beside it, the same
// records stored as one durable transaction per packet, which every
// acknowledging sync must pay. Prints the ratio (target: 1.5).

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"
#include "bench/RatioReporter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandActivityGenerator.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/DirectBleBackend.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/StoreStepRecordSink.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr double kTargetRatio = 1.5;
const QString kMac = QStringLiteral("F4A1B2C3D4E5");

QList<BandRecord> oneDay()
{
    return BandActivityGenerator::day(QDate(2026, 12, 10).startOfDay());
}

bool spinUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 200000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void BM_SyncPath(benchmark::State &state)
{
    const QList<BandRecord> records = oneDay();
    UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    QObject observer;
    bool finished = false;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::SyncFinished,
                                                    [&](const Notification &) { finished = true; });
    for (auto _ : state) {
        state.PauseTiming();
        WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
        auto band = std::make_unique<SimBand>(SimBand::Config());
        band->setRecords(records);
        SimPeripheral *peripheral = band.get();
        BleBackend::setFactory([peripheral] { return std::make_unique<DirectBleBackend>(QList<SimPeripheral *>{peripheral}); });
        BleCentral::resetForTesting();
        BleCentral &central = BleCentral::sharedInstanse();
        spinUntil([&] { return central.blepoweron(); });
        finished = false;
        state.ResumeTiming();

        central.setConnectReason(ConnectReasonSync);
        central.startScan();
        if (!spinUntil([&] { return finished; }))
            state.SkipWithError("the sync did not finish");

        state.PauseTiming();
        if (band->acknowledgedRecords() != records.size())
            state.SkipWithError("not every record was acknowledged");
        BleCentral::resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        band.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}

// The store's share of the path: the same day stored in packets of 40, one
// transaction each, as the sync stores them.
void BM_StoreInPackets(benchmark::State &state)
{
    const QList<BandRecord> records = oneDay();
    constexpr int kPerPacket = 40;
    QList<QList<Watch_Data>> packets;
    qint64 start = (records.first().endTime - 60) * 1000;
    for (qsizetype at = 0; at < records.size(); at += kPerPacket) {
        QList<Watch_Data> packet;
        for (const BandRecord &r : records.mid(at, kPerPacket)) {
            packet.append(Watch_Data{start, r.endTime * 1000, r.steps, r.type, 0, kMac});
            start = r.endTime * 1000;
        }
        packets.append(packet);
    }
    for (auto _ : state) {
        state.PauseTiming();
        WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
        state.ResumeTiming();
        for (const QList<Watch_Data> &packet : std::as_const(packets))
            WatchDataManager::sharedInstanse().insertCoreData(packet);
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}

BENCHMARK(BM_SyncPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreInPackets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_SyncPath", "BM_StoreInPackets",
                           "sync path / the same 1440 records stored one durable transaction per packet", kTargetRatio);
    BleCommunicator::setStepRecordSink(std::make_shared<StoreStepRecordSink>());
    return runBenchmarksWithRatio(argc, argv, reporter, [] {
        BleCentral::resetForTesting();
        WatchDataManager::resetForTesting();
    });
}
