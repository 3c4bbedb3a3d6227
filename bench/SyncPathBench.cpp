// One day of minute records (1440) pushed through the whole sync path: the
// One day of minute records (1440) pushed through the whole sync path: the
// simulated band handing its 20-byte notifications straight to the central
// (no test transport counted), reassembly, dispatch, parsing, the store, the
// per-record log lines and each packet's acknowledgement. Beside it, the same
// records stored as one durable transaction per packet, which every
// acknowledging sync must pay. Prints the ratio (target: 1.5). The same day
// also goes over the local-socket link and through Qt Bluetooth's BlueZ code
// to the BlueZ-shaped peer on a private bus; the ratio of those two shows what
// the real stack costs (no target).

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"
#include "bench/RatioReporter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ble/QtBleBackend.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandActivityGenerator.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/DirectBleBackend.h"
#include "sim/blehost/SimBleHost.h"
#include "sim/bluez/BluezPeer.h"
#include "sim/bluez/BluezPeerThread.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/StoreStepRecordSink.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

constexpr double kTargetRatio = 1.5;
const QString kMac = QStringLiteral("F4A1B2C3D4E5");

// The day's stretches cut into minute records, each with its share of the
// stretch's steps: the most records a band can hold for one day.
QList<BandRecord> oneDay()
{
    QList<BandRecord> minutes;
    for (const BandRecord &stretch : BandActivityGenerator::day(QDate(2026, 12, 10).startOfDay())) {
        const qint64 count = (stretch.endTime - stretch.startTime) / 60;
        for (qint64 m = 1; m <= count; ++m) {
            const int steps = int(stretch.steps * m / count - stretch.steps * (m - 1) / count);
            minutes.append(BandRecord{stretch.startTime + m * 60, steps, stretch.type});
        }
    }
    return minutes;
}

bool spinUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 200000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The band behind one transport, made before the timing starts; it answers
// how many records the band saw acknowledged.
using AcknowledgedCount = std::function<int()>;
using TransportMaker = AcknowledgedCount (*)(const QList<BandRecord> &records);

AcknowledgedCount directTransport(const QList<BandRecord> &records)
{
    auto band = std::make_shared<SimBand>(SimBand::Config());
    band->setRecords(records);
    SimPeripheral *peripheral = band.get();
    BleBackend::setFactory([peripheral] { return std::make_unique<DirectBleBackend>(QList<SimPeripheral *>{peripheral}); });
    return [band] { return band->acknowledgedRecords(); };
}

AcknowledgedCount socketTransport(const QList<BandRecord> &records)
{
    auto host = std::make_shared<SimBleHost>();
    auto *band = new SimBand(SimBand::Config(), host.get());
    band->setRecords(records);
    host->addPeripheral(band);
    host->listen(QStringLiteral("pacelet-bench-") + QUuid::createUuid().toString(QUuid::Id128));
    const QString name = host->serverName();
    BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
    return [host, band] { return band->acknowledgedRecords(); };
}

AcknowledgedCount bluezTransport(const QList<BandRecord> &records)
{
    std::shared_ptr<BluezPeerThread> peer = BluezPeerThread::onPrivateSystemBus(nullptr);
    SimBand *band = nullptr;
    peer->run([&](BluezPeer &p) {
        band = new SimBand(SimBand::Config(), &p);
        band->setRecords(records);
        p.addPeripheral(band, Bluez::addressFromMac(kMac));
    });
    BleBackend::setFactory([] { return std::make_unique<QtBleBackend>(); });
    return [peer, band] {
        int count = 0;
        peer->run([&](BluezPeer &) { count = band->acknowledgedRecords(); });
        return count;
    };
}

void runSyncPath(benchmark::State &state, TransportMaker makeTransport)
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
        AcknowledgedCount acknowledged = makeTransport(records);
        BleCentral::resetForTesting();
        BleCentral &central = BleCentral::sharedInstanse();
        spinUntil([&] { return central.blepoweron(); });
        finished = false;
        state.ResumeTiming();

        central.takeLink(ConnectReasonSync, nullptr, BleCentral::Task::Sync);
        if (!spinUntil([&] { return finished; }))
            state.SkipWithError("the sync did not finish");

        state.PauseTiming();
        if (acknowledged() != records.size())
            state.SkipWithError("not every record was acknowledged");
        BleCentral::resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        acknowledged = {};
        BleBackend::setFactory({});
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}

void BM_SyncPath(benchmark::State &state)
{
    runSyncPath(state, directTransport);
}

void BM_SyncPathSocket(benchmark::State &state)
{
    runSyncPath(state, socketTransport);
}

void BM_SyncPathQtBluez(benchmark::State &state)
{
    QString error;
    if (BluezPeerThread::usePrivateSystemBus(&error).isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    runSyncPath(state, bluezTransport);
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
BENCHMARK(BM_SyncPathSocket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SyncPathQtBluez)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreInPackets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_SyncPath", "BM_StoreInPackets",
                           "sync path / the same 1440 records stored one durable transaction per packet", kTargetRatio);
    reporter.addRatio("BM_SyncPathQtBluez", "BM_SyncPathSocket", "Qt Bluetooth over the BlueZ peer / simulated socket path");
    BleCentral::setCollaborators({std::make_shared<StoreStepRecordSink>(), {}, {}, {}});
    return runBenchmarksWithRatio(argc, argv, reporter, [] {
        BleCentral::resetForTesting();
        WatchDataManager::resetForTesting();
    });
}
