/*
 * Plays a BlueZ daemon on a D-Bus connection. One virtual object rooted at "/" answers every path,
 * so adapter, device and GATT objects exist only as interfacesAt computes them from the
 * BluezDevice flags. handleMessage passes each call to dispatch, which routes by interface and
 * path to onProperties, onAdapter, onDevice, onCharacteristic or onDescriptor. State changes go
 * through link, unlink, the export helpers and discovery, which emit ObjectManager and
 * PropertiesChanged signals. Signals raised while a call is handled are held until its reply is
 * sent, and peripherals reach the peer through the signals wired in addPeripheral.
 */
#include "sim/bluez/BluezPeer.h"

#include "sim/blehost/SimPeripheral.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QTextStream>

namespace {

const QString kFailed = QStringLiteral("org.bluez.Error.Failed");
const QString kNotReady = QStringLiteral("org.bluez.Error.NotReady");
const QString kNotConnected = QStringLiteral("org.bluez.Error.NotConnected");
const QString kNotPermitted = QStringLiteral("org.bluez.Error.NotPermitted");
const QString kInvalidArguments = QStringLiteral("org.bluez.Error.InvalidArguments");
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
// Unknown interfaces and properties answer with the standard D-Bus InvalidArgs name.
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

QVariantMap mapArgument(const QVariant &argument)
{
    // An a{sv} argument from the bus arrives as a QDBusArgument and must be demarshalled; a
    // QVariantMap built locally converts directly.
    return argument.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(argument) : argument.toMap();
}

QString interfaceOf(BluezDevice::Attribute::Kind kind)
{
    switch (kind) {
    case BluezDevice::Attribute::Service:
        return Bluez::kGattService;
    case BluezDevice::Attribute::Characteristic:
        return Bluez::kGattCharacteristic;
    case BluezDevice::Attribute::Descriptor:
        break;
    }
    // Descriptor leaves the switch so that every enum value returns a name.
    return Bluez::kGattDescriptor;
}

} // namespace

BluezPeer::BluezPeer(QObject *parent)
    : QDBusVirtualObject(parent)
    , m_bus(QString())
{
    Bluez::registerTypes();
}

BluezPeer::~BluezPeer()
{
    // Only a connection made by attach is torn down; the service name and object tree are released
    // before the named connection is closed.
    if (m_bus.isConnected()) {
        m_bus.unregisterService(Bluez::kService);
        m_bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
}

bool BluezPeer::attach(const QString &busAddress, QString *error)
{
    // The connection name embeds this object's address in hex, so several peers in one process get
    // separate connections.
    m_connectionName = QStringLiteral("pacelet-bluez-%1").arg(quintptr(this), 0, 16);
    m_bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    QString failure;
    // The steps stop at the first failure. failure stays empty on success, and the same text goes
    // to the caller.
    if (!m_bus.isConnected())
        failure = QStringLiteral("cannot connect to %1: %2").arg(busAddress, m_bus.lastError().message());
    else if (!m_bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath))
        failure = QStringLiteral("cannot export the object tree");
    else if (!m_bus.registerService(Bluez::kService))
        failure = QStringLiteral("cannot own %1: %2").arg(Bluez::kService, m_bus.lastError().message());
    if (error)
        *error = failure;
    return failure.isEmpty();
}

void BluezPeer::addPeripheral(SimPeripheral *peripheral, const QString &address)
{
    // The list owns each BluezDevice, and each device sits under the adapter path.
    m_devices.push_back(std::make_unique<BluezDevice>(peripheral, address, kAdapterPath));
    // A notification becomes a Value change on the characteristic object, but only while the
    // device's GATT tree is on the bus.
    connect(peripheral, &SimPeripheral::notificationRequested, this,
            [this, peripheral](const QString &characteristic, const QByteArray &value) {
                BluezDevice *device = deviceOf(peripheral);
                if (device && device->gattExported)
                    propertiesChanged(device->characteristicPath(characteristic), Bluez::kGattCharacteristic,
                                      {{QStringLiteral("Value"), value}});
            });
    connect(peripheral, &SimPeripheral::dropRequested, this, [this, peripheral] {
        if (BluezDevice *device = deviceOf(peripheral))
            unlink(*device);
    });
    // Turning advertising on during discovery reports the device at once through advertise.
    connect(peripheral, &SimPeripheral::advertisingChanged, this, &BluezPeer::advertise);
    // When the system takes hold of the peripheral, the adapter links it itself if powered;
    // releasing the hold does not unlink it.
    connect(peripheral, &SimPeripheral::systemHoldChanged, this, [this, peripheral] {
        BluezDevice *device = deviceOf(peripheral);
        if (device && peripheral->isHeldBySystem() && m_powered && !device->connected)
            link(*device);
    });
    // A peripheral that is already held when added is linked straight away.
    if (peripheral->isHeldBySystem() && m_powered)
        link(*m_devices.back());
}

BluezDevice *BluezPeer::deviceOf(const SimPeripheral *peripheral) const
{
    for (const auto &device : m_devices) {
        if (device->peripheral() == peripheral)
            return device.get();
    }
    return nullptr;
}

BluezDevice *BluezPeer::deviceAt(const QString &path) const
{
    for (const auto &device : m_devices) {
        // Only exported devices are reachable. The path must be the device path itself or lie
        // below it; the appended "/" keeps ".../dev_A" from matching ".../dev_AB".
        if (device->exported && (path == device->path() || path.startsWith(device->path() + QLatin1Char('/'))))
            return device.get();
    }
    return nullptr;
}

void BluezPeer::note(const QString &line)
{
    // Writes to stderr only in verbose mode.
    if (m_verbose)
        QTextStream(stderr) << "bluez-sim: " << line << Qt::endl;
}

// Signals and properties ----------------------------------------------------

void BluezPeer::emitSignal(const QDBusMessage &signal)
{
    // During a call the signal is queued and handleMessage sends it after the reply, so a caller
    // sees its reply before the signals its own call caused.
    if (m_callDepth > 0)
        m_deferred.append(signal);
    else
        m_bus.send(signal);
}

void BluezPeer::propertiesChanged(const QString &path, const QString &interface, const QVariantMap &changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, Bluez::kProperties, QStringLiteral("PropertiesChanged"));
    // The invalidated list is always empty because changed values are sent in full.
    signal << interface << changed << QStringList();
    emitSignal(signal);
}

QVariantMap BluezPeer::adapterProperties() const
{
    // Only Powered and Discovering vary; everything else is fixed.
    return {
        {QStringLiteral("Address"), kAdapterAddress},
        {QStringLiteral("AddressType"), QStringLiteral("public")},
        {QStringLiteral("Name"), QStringLiteral("pacelet-sim")},
        {QStringLiteral("Alias"), QStringLiteral("pacelet-sim")},
        {QStringLiteral("Class"), QVariant::fromValue(quint32(0))},
        {QStringLiteral("Powered"), m_powered},
        {QStringLiteral("Discoverable"), false},
        {QStringLiteral("DiscoverableTimeout"), QVariant::fromValue(quint32(180))},
        {QStringLiteral("Pairable"), true},
        {QStringLiteral("PairableTimeout"), QVariant::fromValue(quint32(0))},
        {QStringLiteral("Discovering"), m_discovering},
        {QStringLiteral("UUIDs"), QStringList()},
    };
}

BluezInterfaces BluezPeer::interfacesAt(const QString &path) const
{
    // The adapter is checked first, then device paths. Attribute paths resolve only while the
    // device's GATT tree is exported; otherwise the path has no interfaces.
    if (path == kAdapterPath)
        return {{Bluez::kAdapter, adapterProperties()}};
    BluezDevice *device = deviceAt(path);
    if (!device)
        return {};
    if (path == device->path())
        return {{Bluez::kDevice, device->properties()}};
    const BluezDevice::Attribute *attribute = device->gattExported ? device->attribute(path) : nullptr;
    if (!attribute)
        return {};
    return {{interfaceOf(attribute->kind), device->attributeProperties(*attribute)}};
}

BluezManagedObjects BluezPeer::managedObjects() const
{
    BluezManagedObjects objects;
    // The adapter is always listed, devices only when exported, and their attributes only while
    // gattExported, each with the maps interfacesAt gives.
    objects.insert(QDBusObjectPath(kAdapterPath), interfacesAt(kAdapterPath));
    for (const auto &device : m_devices) {
        if (!device->exported)
            continue;
        objects.insert(QDBusObjectPath(device->path()), interfacesAt(device->path()));
        if (!device->gattExported)
            continue;
        for (const BluezDevice::Attribute &attribute : device->attributes())
            objects.insert(QDBusObjectPath(attribute.path), interfacesAt(attribute.path));
    }
    return objects;
}

QString BluezPeer::introspect(const QString &path) const
{
    QString xml;
    // Lists the interfaces at the path plus the child nodes down to the adapter, so an
    // introspecting client can walk from the root. The root also reports ObjectManager.
    for (const QString &interface : interfacesAt(path).keys())
        xml += QStringLiteral("<interface name=\"%1\"/>").arg(interface);
    if (path == QLatin1String("/"))
        xml += QStringLiteral("<interface name=\"%1\"/><node name=\"org\"/>").arg(Bluez::kObjectManager);
    else if (path == QLatin1String("/org"))
        xml += QStringLiteral("<node name=\"bluez\"/>");
    else if (path == QLatin1String("/org/bluez"))
        xml += QStringLiteral("<node name=\"hci0\"/>");
    return xml;
}

// Calls ---------------------------------------------------------------------

bool BluezPeer::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Anything other than a method call is left unhandled (false).
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // The depth counter makes emitSignal queue every signal raised during dispatch.
    ++m_callDepth;
    const QDBusMessage reply = dispatch(message);
    --m_callDepth;
    // The reply goes out first; the queued signals follow only once the outermost call has
    // finished.
    connection.send(reply);
    if (m_callDepth == 0) {
        // Takes the queue and leaves it empty before sending.
        const QList<QDBusMessage> deferred = std::exchange(m_deferred, {});
        for (const QDBusMessage &signal : deferred)
            m_bus.send(signal);
    }
    return true;
}

QDBusMessage BluezPeer::dispatch(const QDBusMessage &message)
{
    const QString path = message.path();
    const QString interface = message.interface();
    // Properties calls are answered for any path, before any routing by path.
    if (interface == Bluez::kProperties)
        return onProperties(message);
    // GetManagedObjects is answered only at the root.
    if (path == QLatin1String("/") && message.member() == QLatin1String("GetManagedObjects"))
        return message.createReply(QVariant::fromValue(managedObjects()));
    if (path == kAdapterPath)
        return onAdapter(message);
    BluezDevice *device = deviceAt(path);
    // Paths of devices that are not exported answer UnknownObject.
    if (!device)
        return message.createErrorReply(kUnknownObject, QStringLiteral("no object at %1").arg(path));
    if (path == device->path())
        return onDevice(*device, message);
    // A GATT path left over from an earlier link answers UnknownObject once the tree is removed.
    const BluezDevice::Attribute *attribute = device->gattExported ? device->attribute(path) : nullptr;
    if (!attribute)
        return message.createErrorReply(kUnknownObject, QStringLiteral("no object at %1").arg(path));
    if (attribute->kind == BluezDevice::Attribute::Characteristic)
        return onCharacteristic(*device, *attribute, message);
    if (attribute->kind == BluezDevice::Attribute::Descriptor)
        return onDescriptor(*device, *attribute, message);
    // Service objects have no methods.
    return message.createErrorReply(kUnknownMethod, message.member());
}

QDBusMessage BluezPeer::onProperties(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    const BluezInterfaces interfaces = interfacesAt(message.path());
    const QString interface = args.value(0).toString();
    // An interface absent at the path, including on unexported objects, gives InvalidArgs.
    if (!interfaces.contains(interface))
        return message.createErrorReply(kUnknownProperty, QStringLiteral("no interface %1").arg(interface));
    const QVariantMap properties = interfaces.value(interface);
    const QString name = args.value(1).toString();
    // GetAll returns the computed map; Get wraps one value in a variant.
    if (message.member() == QLatin1String("GetAll"))
        return message.createReply(properties);
    if (message.member() == QLatin1String("Get")) {
        if (!properties.contains(name))
            return message.createErrorReply(kUnknownProperty, QStringLiteral("no property %1").arg(name));
        return message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name))));
    }
    // Powered on the adapter is the only writable property; every other Set is refused as
    // read-only.
    if (message.member() == QLatin1String("Set") && interface == Bluez::kAdapter && name == QLatin1String("Powered")) {
        note(QStringLiteral("Set Powered"));
        // The new value arrives as the third argument, wrapped in a QDBusVariant.
        setPoweredOn(qvariant_cast<QDBusVariant>(args.value(2)).variant().toBool());
        return message.createReply();
    }
    return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"), name);
}

QDBusMessage BluezPeer::onAdapter(const QDBusMessage &message)
{
    const QString member = message.member();
    note(member);
    // A new filter replaces the old one. Its UUIDs are lower-cased before matching in advertise,
    // and an empty or missing list lets every device through.
    if (member == QLatin1String("SetDiscoveryFilter")) {
        m_discoveryUuids.clear();
        for (const QString &uuid : mapArgument(message.arguments().value(0)).value(QStringLiteral("UUIDs")).toStringList())
            m_discoveryUuids.append(uuid.toLower());
        return message.createReply();
    }
    // Only an exact device path is accepted, not one of its attribute paths. The device is
    // unlinked and taken off the bus but stays in m_devices, so a later discovery or link exports
    // it again.
    if (member == QLatin1String("RemoveDevice")) {
        const QString path = qvariant_cast<QDBusObjectPath>(message.arguments().value(0)).path();
        BluezDevice *device = deviceAt(path);
        if (!device || device->path() != path)
            return message.createErrorReply(kInvalidArguments, QStringLiteral("Invalid arguments in method call"));
        unlink(*device);
        unexportDevice(*device);
        return message.createReply();
    }
    if (member != QLatin1String("StartDiscovery") && member != QLatin1String("StopDiscovery"))
        return message.createErrorReply(kUnknownMethod, member);
    // Discovery needs power; the filter and RemoveDevice do not.
    if (!m_powered)
        return message.createErrorReply(kNotReady, QStringLiteral("Resource Not Ready"));
    if (member == QLatin1String("StartDiscovery"))
        startDiscovery();
    else
        stopDiscovery();
    return message.createReply();
}

QDBusMessage BluezPeer::onDevice(BluezDevice &device, const QDBusMessage &message)
{
    const QString member = message.member();
    note(member + QLatin1Char(' ') + device.address());
    if (member == QLatin1String("Connect")) {
        if (!m_powered)
            return message.createErrorReply(kNotReady, QStringLiteral("Resource Not Ready"));
        // Connecting a device that is already linked succeeds without doing anything.
        if (device.connected)
            return message.createReply();
        // A device that no longer advertises cannot be reached: the
        // controller gives up on the connection.
        if (!device.peripheral() || !device.peripheral()->isAdvertising())
            return message.createErrorReply(kFailed, QStringLiteral("le-connection-abort-by-local"));
        // The link and its signals are set up before the reply, so the signals are queued and
        // follow the reply.
        link(device);
        return message.createReply();
    }
    if (member == QLatin1String("Disconnect")) {
        if (!device.connected)
            return message.createErrorReply(kNotConnected, QStringLiteral("Not Connected"));
        unlink(device);
        return message.createReply();
    }
    return message.createErrorReply(kUnknownMethod, member);
}

QDBusMessage BluezPeer::onCharacteristic(BluezDevice &device, const BluezDevice::Attribute &attribute,
                                         const QDBusMessage &message)
{
    const QString member = message.member();
    note(member + QLatin1Char(' ') + attribute.uuid);
    SimPeripheral *peripheral = device.peripheral();
    // Every characteristic method needs a live link and a peripheral that still exists.
    if (!device.connected || !peripheral)
        return message.createErrorReply(kFailed, QStringLiteral("Not connected"));
    if (member == QLatin1String("ReadValue"))
        return message.createReply(peripheral->onRead(attribute.uuid));
    if (member == QLatin1String("WriteValue"))
        return write(device, attribute, message);
    if (member == QLatin1String("StartNotify") || member == QLatin1String("StopNotify")) {
        const bool on = member == QLatin1String("StartNotify");
        // Only a real change is acted on, and a repeated StartNotify just succeeds. The Notifying
        // signal is queued before the subscription and hook are updated, so any notification the
        // hook sends follows it.
        if (peripheral->isSubscribed(attribute.uuid) != on) {
            propertiesChanged(attribute.path, Bluez::kGattCharacteristic, {{QStringLiteral("Notifying"), on}});
            peripheral->setSubscribed(attribute.uuid, on);
        }
        return message.createReply();
    }
    return message.createErrorReply(kUnknownMethod, member);
}

QDBusMessage BluezPeer::write(BluezDevice &device, const BluezDevice::Attribute &attribute, const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    const QVariantMap options = mapArgument(args.value(1));
    // A write command has no answer on air: nothing can be reported back.
    const bool withResponse = options.value(QStringLiteral("type")).toString() != QLatin1String("command");
    // Injected failures are spent only on writes with response. With m_failWrites at 2, the next
    // two such writes fail and the third reaches the peripheral.
    if (m_failWrites > 0 && withResponse) {
        --m_failWrites;
        return message.createErrorReply(kFailed, QStringLiteral("Operation failed with ATT error: 0x0e"));
    }
    // The hook runs for commands too, but its error is reported only for writes with response.
    const QString error = device.peripheral()->onWrite(attribute.uuid, args.value(0).toByteArray());
    // Checked after the hook because the hook can end the link, for example through dropLink.
    if (!device.connected && withResponse)
        return message.createErrorReply(kFailed, QStringLiteral("Not connected"));
    if (!error.isEmpty() && withResponse)
        return message.createErrorReply(kFailed, error);
    return message.createReply();
}

QDBusMessage BluezPeer::onDescriptor(BluezDevice &device, const BluezDevice::Attribute &attribute,
                                     const QDBusMessage &message)
{
    note(message.member() + QStringLiteral(" ") + attribute.characteristic + QStringLiteral("/2902"));
    if (!device.connected)
        return message.createErrorReply(kFailed, QStringLiteral("Not connected"));
    if (message.member() == QLatin1String("ReadValue"))
        return message.createReply(device.attributeProperties(attribute).value(QStringLiteral("Value")));
    // BlueZ keeps the configuration descriptor to itself: StartNotify and
    // StopNotify are the way to switch notifications.
    if (message.member() == QLatin1String("WriteValue"))
        return message.createErrorReply(kNotPermitted, QStringLiteral("Write not permitted"));
    return message.createErrorReply(kUnknownMethod, message.member());
}

// State changes -------------------------------------------------------------

void BluezPeer::setPoweredOn(bool on)
{
    // An unchanged state sends no signal.
    if (on == m_powered)
        return;
    // Powering off first unlinks each device and stops discovery, so those signals come before
    // Powered false.
    if (!on) {
        for (const auto &device : m_devices)
            unlink(*device);
        if (m_discovering)
            stopDiscovery();
    }
    m_powered = on;
    propertiesChanged(kAdapterPath, Bluez::kAdapter, {{QStringLiteral("Powered"), on}});
    // After power returns, only peripherals held by the system come back linked; the rest wait for
    // Connect.
    if (on) {
        for (const auto &device : m_devices) {
            if (device->peripheral() && device->peripheral()->isHeldBySystem())
                link(*device);
        }
    }
}

void BluezPeer::startDiscovery()
{
    // Devices not heard for a while are dropped from the cache; the rest are
    // reported afresh by this discovery.
    for (const auto &device : m_devices) {
        // Every device must be heard again in this discovery before it carries RSSI.
        device->seenInDiscovery = false;
        // Exported devices that are neither linked nor advertising leave the bus.
        if (device->exported && !device->connected && !(device->peripheral() && device->peripheral()->isAdvertising()))
            unexportDevice(*device);
    }
    // A repeated StartDiscovery sends no second Discovering signal but still resets and re-reports
    // devices.
    if (!m_discovering) {
        m_discovering = true;
        propertiesChanged(kAdapterPath, Bluez::kAdapter, {{QStringLiteral("Discovering"), true}});
    }
    advertise();
}

void BluezPeer::stopDiscovery()
{
    if (!m_discovering)
        return;
    m_discovering = false;
    propertiesChanged(kAdapterPath, Bluez::kAdapter, {{QStringLiteral("Discovering"), false}});
}

void BluezPeer::advertise()
{
    // Runs only while powered and discovering, both when discovery starts and on each advertising
    // change.
    if (!m_discovering || !m_powered)
        return;
    for (const auto &device : m_devices) {
        SimPeripheral *p = device->peripheral();
        // Skips missing or silent peripherals, linked devices, and devices already reported in
        // this discovery.
        if (!p || !p->isAdvertising() || device->connected || device->seenInDiscovery)
            continue;
        // With no filter every device qualifies; otherwise one service whose full UUID is in the
        // filter is enough.
        bool offers = m_discoveryUuids.isEmpty();
        for (const QString &service : p->services())
            offers = offers || m_discoveryUuids.contains(Bluez::fullUuid(service));
        if (!offers)
            continue;
        device->seenInDiscovery = true;
        // A new device appears through InterfacesAdded with full properties, RSSI included; a
        // known one gets RSSI and ManufacturerData as changes.
        if (!device->exported) {
            exportDevice(*device);
        } else {
            const QVariantMap properties = device->properties();
            propertiesChanged(device->path(), Bluez::kDevice,
                              {{QStringLiteral("RSSI"), properties.value(QStringLiteral("RSSI"))},
                               {QStringLiteral("ManufacturerData"), properties.value(QStringLiteral("ManufacturerData"))}});
        }
    }
}

void BluezPeer::exportDevice(BluezDevice &device)
{
    if (device.exported)
        return;
    device.exported = true;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), Bluez::kObjectManager, QStringLiteral("InterfacesAdded"));
    // The interface map is computed now, so it reflects the current connected and seen flags.
    signal << QVariant::fromValue(QDBusObjectPath(device.path())) << QVariant::fromValue(interfacesAt(device.path()));
    emitSignal(signal);
}

void BluezPeer::unexportDevice(BluezDevice &device)
{
    if (!device.exported)
        return;
    // GATT objects are removed before their device, only Device1 is named in the removal, and the
    // seen mark is cleared.
    setGattExported(device, false);
    device.exported = false;
    device.seenInDiscovery = false;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), Bluez::kObjectManager, QStringLiteral("InterfacesRemoved"));
    signal << QVariant::fromValue(QDBusObjectPath(device.path())) << QStringList{Bluez::kDevice};
    emitSignal(signal);
}

void BluezPeer::setGattExported(BluezDevice &device, bool exported)
{
    if (device.gattExported == exported)
        return;
    QList<BluezDevice::Attribute> attributes = device.attributes();
    if (!exported)
        std::reverse(attributes.begin(), attributes.end()); // children before their parents
    else
        device.gattExported = true;
    for (const BluezDevice::Attribute &attribute : std::as_const(attributes)) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), Bluez::kObjectManager,
                                                         exported ? QStringLiteral("InterfacesAdded")
                                                                  : QStringLiteral("InterfacesRemoved"));
        signal << QVariant::fromValue(QDBusObjectPath(attribute.path));
        // Added objects carry their full interface map; removed ones carry only their interface
        // name.
        if (exported)
            signal << QVariant::fromValue(interfacesAt(attribute.path));
        else
            signal << QStringList{interfaceOf(attribute.kind)};
        emitSignal(signal);
    }
    // When removing, the flag is cleared only after all removal signals are built.
    device.gattExported = exported;
}

void BluezPeer::link(BluezDevice &device)
{
    // Does nothing when already linked or when the peripheral is gone.
    if (device.connected || !device.peripheral())
        return;
    // Exports first so Device1 exists before Connected changes on it.
    exportDevice(device);
    device.connected = true;
    device.peripheral()->setConnected(true);
    propertiesChanged(device.path(), Bluez::kDevice, {{QStringLiteral("Connected"), true}});
    // The GATT tree goes out between Connected and ServicesResolved, so ServicesResolved true
    // follows every attribute's InterfacesAdded.
    setGattExported(device, true);
    device.servicesResolved = true;
    propertiesChanged(device.path(), Bluez::kDevice, {{QStringLiteral("ServicesResolved"), true}});
}

void BluezPeer::unlink(BluezDevice &device)
{
    if (!device.connected)
        return;
    device.connected = false;
    device.servicesResolved = false;
    // Clears the peripheral's subscriptions and runs its onDisconnected.
    if (device.peripheral())
        device.peripheral()->setConnected(false);
    // ServicesResolved and Connected drop in the reverse of link's order and the GATT tree goes
    // last; the Device1 object stays exported.
    propertiesChanged(device.path(), Bluez::kDevice, {{QStringLiteral("ServicesResolved"), false}});
    propertiesChanged(device.path(), Bluez::kDevice, {{QStringLiteral("Connected"), false}});
    setGattExported(device, false);
}
