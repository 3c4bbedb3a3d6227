// The BlueZ-shaped peer over D-Bus, as any BlueZ client sees it: devices a
// discovery hears, a GATT tree that exists while the device is linked, and
// the answers BlueZ gives where Qt's code relies on them.
#include "sim/band/SimBand.h"
#include "sim/bluez/BluezPeer.h"
#include "sim/bluez/BluezPeerThread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace {

// The band's address; kDevice writes it with underscores in place of colons, under the adapter
// path.
const QString kBand = QStringLiteral("F4:A1:B2:C3:D4:E5");
const QString kDevice = BluezPeer::kAdapterPath + QStringLiteral("/dev_F4_A1_B2_C3_D4_E5");
const QString kService = kDevice + QStringLiteral("/service000a");
const QString kDescriptor = kService + QStringLiteral("/char000b/desc000d");
// The timeout of each blocking D-Bus call, in milliseconds.
constexpr int kWaitMs = 10000;

class BluezPeerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // A failed start leaves peer empty and puts the reason in error, which the assertion
        // prints.
        peer = BluezPeerThread::onPrivateSystemBus(&error);
        ASSERT_TRUE(peer) << error.toStdString();
        // The band is added with a default config under kBand; it is not exported as a device
        // until a discovery hears it.
        peer->run([](BluezPeer &p) { p.addPeripheral(new SimBand(SimBand::Config(), &p), kBand); });
    }

    QDBusMessage call(const QString &path, const QString &interface, const QString &member,
                      const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, member);
        message.setArguments(arguments);
        // Blocks for up to kWaitMs and returns either the reply or an error message; callers tell
        // them apart by type() or errorName().
        return QDBusConnection::systemBus().call(message, QDBus::Block, kWaitMs);
    }

    // A property's value; invalid when the object or property is not there.
    QVariant property(const QString &path, const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {interface, name});
        // An error reply, as for an object that is not exported, gives an invalid QVariant.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QVariant();
        // Get wraps the value in a QDBusVariant, which is unwrapped here.
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    QVariant deviceProperty(const QString &name) { return property(kDevice, QStringLiteral("org.bluez.Device1"), name); }

    std::unique_ptr<BluezPeerThread> peer;
};

TEST_F(BluezPeerTest, ADiscoveryExportsTheBandAConnectItsGattTreeAndPowerOffTakesBoth)
{
    EXPECT_FALSE(deviceProperty(QStringLiteral("Name")).isValid()) << "no device before a discovery heard it";
    // StartDiscovery exports the device: its Name goes from invalid to the band's name.
    EXPECT_EQ(call(BluezPeer::kAdapterPath, QStringLiteral("org.bluez.Adapter1"), QStringLiteral("StartDiscovery")).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(deviceProperty(QStringLiteral("Name")).toString(), QStringLiteral("Q7R"));
    EXPECT_FALSE(deviceProperty(QStringLiteral("Connected")).toBool());
    EXPECT_FALSE(property(kService, QStringLiteral("org.bluez.GattService1"), QStringLiteral("UUID")).isValid())
        << "no GATT tree without a link";

    // Connect links the device and resolves its services, and from then on the GATT service
    // answers.
    EXPECT_EQ(call(kDevice, QStringLiteral("org.bluez.Device1"), QStringLiteral("Connect")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(deviceProperty(QStringLiteral("Connected")).toBool());
    EXPECT_TRUE(deviceProperty(QStringLiteral("ServicesResolved")).toBool());
    EXPECT_EQ(property(kService, QStringLiteral("org.bluez.GattService1"), QStringLiteral("UUID")).toString(),
              QStringLiteral("0000fff0-0000-1000-8000-00805f9b34fb"));
    const QDBusMessage written = call(kDescriptor, QStringLiteral("org.bluez.GattDescriptor1"), QStringLiteral("WriteValue"),
                                      {QByteArray::fromHex("0100"), QVariantMap()});
    // A direct write to a descriptor is refused with NotPermitted.
    EXPECT_EQ(written.errorName(), QStringLiteral("org.bluez.Error.NotPermitted")) << "as BlueZ refuses it";

    // Setting Powered to false through Properties.Set drops the link and takes the GATT tree away.
    call(BluezPeer::kAdapterPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
         {QStringLiteral("org.bluez.Adapter1"), QStringLiteral("Powered"), QVariant::fromValue(QDBusVariant(false))});
    EXPECT_FALSE(deviceProperty(QStringLiteral("Connected")).toBool());
    EXPECT_FALSE(property(kService, QStringLiteral("org.bluez.GattService1"), QStringLiteral("UUID")).isValid());
    const QDBusMessage refused = call(kDevice, QStringLiteral("org.bluez.Device1"), QStringLiteral("Connect"));
    // While the adapter is off, Connect fails with NotReady.
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.bluez.Error.NotReady")) << "a switched-off adapter links nothing";
}

} // namespace
