// Qt Bluetooth's BlueZ code under the backend, against the BlueZ-shaped peer:
// every request is answered with one of the seam's signals, whatever Qt
// reports on the way.
#include "platform/ble/QtBleBackend.h"
#include "sim/band/SimBand.h"
#include "sim/bluez/BluezPeer.h"
#include "sim/bluez/BluezPeerThread.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The band's address, which the scan must report back unchanged as the peripheral id.
const QString kBand = QStringLiteral("F4:A1:B2:C3:D4:E5");
// Every wait gives up after ten seconds, so an answer that never comes fails the test instead of
// stalling it.
constexpr int kWaitMs = 10000;

// A band that ends its link when anything is read from it.
class DroppingOnReadBand : public SimBand
{
public:
    using SimBand::SimBand;
    // The link drops during the read itself. Characteristic discovery, which reads readable
    // values, is therefore cut off partway.
    QByteArray onRead(const QString &) override
    {
        dropLink();
        return QByteArray();
    }
};

// QtBleBackend against a band behind the BlueZ-shaped peer, which runs on a
// thread of its own on the process's private system bus.
struct BackendOverPeer
{
    using BandMaker = std::function<SimBand *(QObject *parent)>;

    explicit BackendOverPeer(const BandMaker &makeBand = {})
    {
        QString error;
        peer = BluezPeerThread::onPrivateSystemBus(&error);
        EXPECT_TRUE(peer) << error.toStdString();
        if (!peer)
            return;
        peer->run([&](BluezPeer &p) {
            // The band is parented to the peer and created on the peer's thread through run, so
            // the peer owns it.
            band = makeBand ? makeBand(&p) : new SimBand(SimBand::Config(), &p);
            p.addPeripheral(band, kBand);
        });
        backend = std::make_unique<QtBleBackend>();
        // The backend is made only after the band is registered. Tests start only once its manager
        // reports PoweredOn.
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return backend->state() == BleBackend::ManagerState::PoweredOn; }, kWaitMs));
    }

    // The backend is released before the peer thread, so it closes while the peer is still on the
    // bus.
    ~BackendOverPeer() { backend.reset(); }

    template <typename T>
    T fromBand(const std::function<T(SimBand &)> &read)
    {
        // The value starts default-initialised, so T must be default-constructible. The lambda
        // runs against the band on the peer's thread.
        T value{};
        peer->run([&](BluezPeer &) { value = read(*band); });
        return value;
    }

    BleBackend::Advertisement scan()
    {
        QSignalSpy found(backend.get(), &BleBackend::peripheralDiscovered);
        backend->scanForPeripherals({});
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !found.isEmpty(); }, kWaitMs));
        backend->stopScan();
        // Returns the first argument of the first discovery, or a default Advertisement if nothing
        // was found in time.
        return found.isEmpty() ? BleBackend::Advertisement() : found.first().first().value<BleBackend::Advertisement>();
    }

    void connectBand()
    {
        // Connects only after a scan has found the band.
        scan();
        QSignalSpy connected(backend.get(), &BleBackend::peripheralConnected);
        backend->connectPeripheral(kBand);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !connected.isEmpty(); }, kWaitMs));
    }

    void discoverBand()
    {
        connectBand();
        QSignalSpy services(backend.get(), &BleBackend::servicesDiscovered);
        backend->discoverServices(kBand, {"FFF0"});
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !services.isEmpty(); }, kWaitMs));
        // The services list is argument 1 of servicesDiscovered. Only the requested FFF0 may come
        // back.
        ASSERT_EQ(services.first().at(1).toStringList(), QStringList{"FFF0"});
        QSignalSpy characteristics(backend.get(), &BleBackend::characteristicsDiscovered);
        backend->discoverCharacteristics(kBand, "FFF0");
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !characteristics.isEmpty(); }, kWaitMs));
        // The characteristics list is argument 2, in the order the band offers them.
        ASSERT_EQ(characteristics.first().at(2).toStringList(), (QStringList{"FFF1", "FFF2", "FFF3", "FFF6", "FFF8"}));
    }

    std::unique_ptr<BluezPeerThread> peer;
    // The band is owned by the peer, so this pointer is only usable while the peer exists.
    SimBand *band = nullptr;
    std::unique_ptr<QtBleBackend> backend;
};

} // namespace

TEST(QtBleBackendOverBluez, TheAdvertisementCarriesTheBandsManufacturerBytesAndName)
{
    BackendOverPeer link;
    const BleBackend::Advertisement ad = link.scan();
    EXPECT_EQ(ad.peripheralId, kBand);
    EXPECT_EQ(ad.name, "Q7R");
    EXPECT_EQ(ad.rssi, -52);
    // The manufacturer bytes are derived from the address with its colons removed.
    EXPECT_EQ(ad.manufacturerData, SimBand::manufacturerDataFor("F4A1B2C3D4E5"));
}

TEST(QtBleBackendOverBluez, ConnectingABandThatStoppedAdvertisingFailsInsteadOfHanging)
{
    BackendOverPeer link;
    link.scan();
    // Advertising stops after the scan, so the backend still knows the band when it tries to
    // connect.
    link.peer->run([&](BluezPeer &) { link.band->setAdvertising(false); });
    QSignalSpy failed(link.backend.get(), &BleBackend::peripheralConnectFailed);
    QSignalSpy connected(link.backend.get(), &BleBackend::peripheralConnected);
    link.backend->connectPeripheral(kBand);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !failed.isEmpty(); }, kWaitMs));
    EXPECT_EQ(failed.first().at(0).toString(), kBand);
    // The failure carries the band's id and a non-empty error message.
    EXPECT_FALSE(failed.first().at(1).toString().isEmpty());
    EXPECT_TRUE(connected.isEmpty());
    EXPECT_EQ(link.backend->peripheralState(kBand), BleBackend::PeripheralState::Disconnected);
}

TEST(QtBleBackendOverBluez, ServiceDiscoveryIsAnsweredWhenBluetoothsDaemonWentAway)
{
    BackendOverPeer link;
    link.connectBand();
    // Resetting the thread removes the peer while the backend still believes it is connected.
    link.peer.reset(); // BlueZ's daemon leaves the bus
    QSignalSpy services(link.backend.get(), &BleBackend::servicesDiscovered);
    link.backend->discoverServices(kBand, {"FFF0"});
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !services.isEmpty(); }, kWaitMs));
    // The answer has an empty list at argument 1 and an error at argument 2.
    EXPECT_TRUE(services.first().at(1).toStringList().isEmpty());
    EXPECT_FALSE(services.first().at(2).toString().isEmpty()) << "an error, not an empty success";
}

TEST(QtBleBackendOverBluez, ALinkLostDuringCharacteristicDiscoveryAnswersTheDiscovery)
{
    BackendOverPeer link([](QObject *parent) { return new DroppingOnReadBand(SimBand::Config(), parent); });
    link.connectBand();
    QSignalSpy services(link.backend.get(), &BleBackend::servicesDiscovered);
    link.backend->discoverServices(kBand, {"FFF0"});
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !services.isEmpty(); }, kWaitMs));

    QSignalSpy characteristics(link.backend.get(), &BleBackend::characteristicsDiscovered);
    QSignalSpy gone(link.backend.get(), &BleBackend::peripheralDisconnected);
    link.backend->discoverCharacteristics(kBand, "FFF0"); // Qt reads the readable values, and the band drops
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !characteristics.isEmpty() && !gone.isEmpty(); }, kWaitMs));
    // Argument 3 of characteristicsDiscovered carries the error, and exactly one disconnect is
    // reported.
    EXPECT_FALSE(characteristics.first().at(3).toString().isEmpty());
    EXPECT_EQ(gone.size(), 1);
}

TEST(QtBleBackendOverBluez, WritesAndNotificationSwitchesAreAnsweredPerCharacteristic)
{
    BackendOverPeer link;
    link.discoverBand();
    QSignalSpy switched(link.backend.get(), &BleBackend::notifyStateUpdated);
    link.backend->setNotifyValue(kBand, "FFF6", true);
    link.backend->setNotifyValue(kBand, "FFF2", true);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return switched.size() == 2; }, kWaitMs));
    // Answers arrive in the order the switches were asked for, FFF6 then FFF2. Argument 2 is the
    // new state.
    EXPECT_EQ(switched.at(0).at(1).toString(), "FFF6");
    EXPECT_EQ(switched.at(1).at(1).toString(), "FFF2");
    EXPECT_TRUE(switched.at(1).at(2).toBool());
    // fromBand reads the subscription on the peer's thread.
    EXPECT_TRUE(link.fromBand<bool>([](SimBand &band) { return band.isSubscribed("FFF2"); }));

    // BlueZ's error names no characteristic; the write outstanding is the one
    // that failed, and its writer hears of it.
    link.peer->run([](BluezPeer &peer) { peer.failNextWrites(1); });
    QSignalSpy written(link.backend.get(), &BleBackend::valueWritten);
    link.backend->writeValue(kBand, "FFF1", QByteArray::fromHex("fe01000c4e2100010a001200"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !written.isEmpty(); }, kWaitMs));
    EXPECT_EQ(written.first().at(1).toString(), "FFF1");
    EXPECT_FALSE(written.first().at(2).toString().isEmpty());

    // FFF9 was not among the characteristics discovered. The write is still answered, with an
    // error, under that name.
    link.backend->writeValue(kBand, "FFF9", "x");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return written.size() == 2; }, kWaitMs));
    EXPECT_EQ(written.at(1).at(1).toString(), "FFF9");
    EXPECT_FALSE(written.at(1).at(2).toString().isEmpty()) << "a characteristic the band lacks";
}
