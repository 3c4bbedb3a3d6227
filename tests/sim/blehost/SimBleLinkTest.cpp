/*
 * Runs a SimBleHost on a uniquely named local server with one EchoPeripheral and connects
 * SimBleBackend managers to it by that name, so scans, links, subscriptions, discovery, reads and
 * writes all cross the socket between them. Link builds the host, the band and the first manager.
 * connectAndSubscribe must run before any write whose answer is awaited as a notification on FFF2.
 * The tests wait on Qt signal spies for up to 20 seconds, or on TestEnvironment::waitUntil.
 */
#include "platform/ble/SimBleBackend.h"
#include "sim/blehost/SimBleHost.h"
#include "sim/blehost/SimPeripheral.h"
#include "tests/support/BleRoundTrip.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Answers a write on FFF1 with the reversed bytes on FFF2 and offers a fixed
// value on FFF8.
class EchoPeripheral : public SimPeripheral
{
public:
    using SimPeripheral::SimPeripheral;
    // An empty string reports the write as accepted; any other text reaches the central as the
    // error of valueWritten, as the FFF3 write shows. For FFF1 the answer is notified before
    // returning, so 01 02 03 comes back as 03 02 01.
    QString onWrite(const QString &characteristic, const QByteArray &value) override
    {
        if (characteristic != "FFF1")
            return QStringLiteral("not writable");
        QByteArray reversed = value;
        std::reverse(reversed.begin(), reversed.end());
        notify("FFF2", reversed);
        return QString();
    }
    // Only FFF8 has a value; a read of any other characteristic answers empty bytes.
    QByteArray onRead(const QString &characteristic) override
    {
        return characteristic == "FFF8" ? QByteArray::fromHex("f4a1b2c3d4e5") : QByteArray();
    }
};

struct Link
{
    // Declared before band, whose initializer passes &host, and before central, which as the last
    // member is destroyed first.
    SimBleHost host;
    EchoPeripheral *band = new EchoPeripheral("band-1", &host);
    std::unique_ptr<SimBleBackend> central;

    Link()
    {
        band->setName("VT9");
        band->setRssi(-48);
        band->setManufacturerData(QByteArray::fromHex("0102f4a1b2c3d4e5"));
        band->setGatt({{"FFF0", {"FFF1", "FFF2", "FFF3", "FFF6", "FFF8"}}});
        host.addPeripheral(band);
        // A fresh UUID keeps each Link's server name its own, so no two Links share a host.
        EXPECT_TRUE(host.listen("pacelet-test-" + QUuid::createUuid().toString(QUuid::Id128)));
        // The manager is made after listen so that it has a server to reach.
        central = newManager();
    }

    std::unique_ptr<SimBleBackend> newManager()
    {
        auto manager = std::make_unique<SimBleBackend>(host.serverName());
        // PoweredOn shows that the manager reached the host; with no host it settles on PoweredOff
        // instead.
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return manager->state() == BleBackend::ManagerState::PoweredOn; }));
        return manager;
    }

    void connectAndSubscribe()
    {
        QSignalSpy connected(central.get(), &BleBackend::peripheralConnected);
        central->connectPeripheral("band-1");
        // An ASSERT here ends only this helper, not the test that calls it.
        ASSERT_TRUE(connected.wait(20000));
        QSignalSpy subscribed(central.get(), &BleBackend::notifyStateUpdated);
        central->setNotifyValue("band-1", "FFF2", true);
        ASSERT_TRUE(subscribed.wait(20000));
    }
};

} // namespace

TEST(SimBleLink, ScanReportsTheAdvertisementOnce)
{
    Link link;
    QSignalSpy found(link.central.get(), &BleBackend::peripheralDiscovered);
    link.central->scanForPeripherals({});
    ASSERT_TRUE(found.wait(20000));
    const auto ad = found.at(0).at(0).value<BleBackend::Advertisement>();
    EXPECT_EQ(ad.peripheralId, "band-1");
    EXPECT_EQ(ad.name, "VT9");
    EXPECT_EQ(ad.rssi, -48);
    EXPECT_EQ(ad.manufacturerData, QByteArray::fromHex("0102f4a1b2c3d4e5"));

    link.central->scanForPeripherals({"FEE7"});
    // The round trip must complete before the count is checked, giving the filtered scan time to
    // report; the spy must still hold only the first advertisement.
    ASSERT_TRUE(bleRoundTrip(link.central.get()));
    EXPECT_EQ(found.size(), 1) << "a scan for another service finds nothing";
}

TEST(SimBleLink, DiscoveryWritesNotificationsAndReadsCrossTheSocket)
{
    Link link;
    QSignalSpy services(link.central.get(), &BleBackend::servicesDiscovered);
    QSignalSpy characteristics(link.central.get(), &BleBackend::characteristicsDiscovered);
    QSignalSpy written(link.central.get(), &BleBackend::valueWritten);
    QSignalSpy values(link.central.get(), &BleBackend::valueUpdated);
    link.connectAndSubscribe();
    EXPECT_EQ(link.central->peripheralState("band-1"), BleBackend::PeripheralState::Connected);

    link.central->discoverServices("band-1", {"FFF0"});
    ASSERT_TRUE(services.wait(20000));
    EXPECT_EQ(services.at(0).at(1).toStringList(), QStringList{"FFF0"});
    link.central->discoverCharacteristics("band-1", "FFF0");
    ASSERT_TRUE(characteristics.wait(20000));
    EXPECT_EQ(characteristics.at(0).at(2).toStringList(), (QStringList{"FFF1", "FFF2", "FFF3", "FFF6", "FFF8"}));

    link.central->writeValue("band-1", "FFF1", QByteArray::fromHex("010203"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return values.size() == 1; }));
    // The test waits for the notification first and then finds one confirmation already there,
    // which shows the confirmation arrived before the notification.
    ASSERT_EQ(written.size(), 1) << "the write confirmation comes before the answer";
    EXPECT_EQ(written.at(0).at(2).toString(), QString());
    EXPECT_EQ(values.at(0).at(1).toString(), "FFF2");
    EXPECT_EQ(values.at(0).at(2).toByteArray(), QByteArray::fromHex("030201"));

    link.central->writeValue("band-1", "FFF3", "x");
    ASSERT_TRUE(written.wait(20000));
    EXPECT_EQ(written.at(1).at(2).toString(), "not writable");

    link.central->readValue("band-1", "FFF8");
    ASSERT_TRUE(values.wait(20000));
    EXPECT_EQ(values.last().at(2).toByteArray(), QByteArray::fromHex("f4a1b2c3d4e5"));
}

TEST(SimBleLink, LinksEndByEitherSideAndByPowerOff)
{
    Link link;
    link.connectAndSubscribe();
    QSignalSpy gone(link.central.get(), &BleBackend::peripheralDisconnected);
    link.band->dropLink();
    ASSERT_TRUE(gone.wait(20000));
    EXPECT_FALSE(link.band->isConnected());
    EXPECT_FALSE(link.band->isSubscribed("FFF2"));

    link.connectAndSubscribe();
    link.central->cancelPeripheralConnection("band-1");
    ASSERT_TRUE(gone.wait(20000));

    link.connectAndSubscribe();
    QSignalSpy state(link.central.get(), &BleBackend::stateChanged);
    link.host.setPoweredOn(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return link.central->state() == BleBackend::ManagerState::PoweredOff; }));
    // There is one disconnect each for dropLink, cancelPeripheralConnection and the power-off.
    EXPECT_EQ(gone.size(), 3);
    EXPECT_FALSE(link.band->isConnected());
}

TEST(SimBleLink, APeripheralLinksToOneManagerAndTheSystemHoldIsVisible)
{
    Link link;
    link.connectAndSubscribe();
    auto second = link.newManager();
    QSignalSpy failed(second.get(), &BleBackend::peripheralConnectFailed);
    second->connectPeripheral("band-1");
    // The band is already linked to the first manager, so the second manager's connect fails.
    ASSERT_TRUE(failed.wait(20000));

    // The first manager holds it: it lists it as connected.
    const auto mine = link.central->retrieveConnectedPeripherals("FFF0");
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine.at(0).state, BleBackend::PeripheralState::Connected);

    // A link the phone holds elsewhere shows as disconnected for a new manager.
    link.band->setHeldBySystem(true);
    auto third = link.newManager();
    const auto held = third->retrieveConnectedPeripherals("FFF0");
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.at(0).id, "band-1");
    EXPECT_EQ(held.at(0).state, BleBackend::PeripheralState::Disconnected);
    EXPECT_TRUE(third->retrieveConnectedPeripherals("FEE7").isEmpty());

    // The manager going away ends its link.
    link.central.reset();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !link.band->isConnected(); }));
}

TEST(SimBleLink, NoHostLooksLikeBluetoothOff)
{
    // No server listens on this fresh name, so the manager can reach no host.
    SimBleBackend central("pacelet-test-nobody-" + QUuid::createUuid().toString(QUuid::Id128));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.state() == BleBackend::ManagerState::PoweredOff; }));
}
