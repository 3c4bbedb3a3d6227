/*
 * Maps one SimPeripheral onto the object paths and property maps BlueZ would export for it. The
 * constructor walks the peripheral's GATT layout once and stores a flat attribute list, each
 * parent before its children, so the tree is fixed at construction. BluezPeer owns the public
 * flags (exported, connected and the rest) and reads objects through the lookups here. Values that
 * follow the link, such as Notifying and the descriptor value, are read from the peripheral on
 * each call.
 */
#include "sim/bluez/BluezDevice.h"

#include "sim/blehost/SimPeripheral.h"

namespace {

// The characteristic flags every characteristic offers: the central reads,
// writes with response and subscribes; which of them a characteristic really
// answers is the peripheral's business.
const QStringList kCharacteristicFlags = {QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("notify")};
// Each characteristic gets one descriptor with this UUID, and the descriptor's value mirrors the
// subscription.
const QString kConfigurationUuid = QStringLiteral("2902");
constexpr int kFirstHandle = 0x000a;

// Appends the handle as four lower-case hex digits: handleName("char", 11) gives "char000b".
QString handleName(const QString &kind, int handle)
{
    return QStringLiteral("%1%2").arg(kind).arg(handle, 4, 16, QLatin1Char('0'));
}

} // namespace

// The address is upper-cased and stored; in the path its colons become underscores, so
// "aa:bb:cc:dd:ee:ff" under adapter path A gives A + "/dev_AA_BB_CC_DD_EE_FF".
BluezDevice::BluezDevice(SimPeripheral *peripheral, const QString &address, const QString &adapterPath)
    : m_peripheral(peripheral)
    , m_address(address.toUpper())
    , m_adapterPath(adapterPath)
    , m_path(adapterPath + QStringLiteral("/dev_") + QString(m_address).replace(QLatin1Char(':'), QLatin1Char('_')))
{
    // Trace for {"180D": ["2A37", "2A38"]}: service000a, char000b with desc000d, then char000e
    // with desc0010; a next service would start at service0011.
    int handle = kFirstHandle;
    const auto gatt = peripheral->gatt();
    for (auto service = gatt.begin(); service != gatt.end(); ++service) {
        const QString servicePath = m_path + QLatin1Char('/') + handleName(QStringLiteral("service"), handle++);
        m_attributes.append(Attribute{Attribute::Service, servicePath, m_path, service.key(), QString()});
        for (const QString &uuid : service.value()) {
            const QString charPath = servicePath + QLatin1Char('/') + handleName(QStringLiteral("char"), handle);
            // A characteristic takes two handles, so its descriptor lands two above it.
            handle += 2; // declaration and value
            m_attributes.append(Attribute{Attribute::Characteristic, charPath, servicePath, uuid, uuid});
            const QString descPath = charPath + QLatin1Char('/') + handleName(QStringLiteral("desc"), handle++);
            // The descriptor records its owner's UUID, which attributeProperties uses to look up
            // the subscription.
            m_attributes.append(Attribute{Attribute::Descriptor, descPath, charPath, kConfigurationUuid, uuid});
        }
    }
}

QVariantMap BluezDevice::properties() const
{
    // The peripheral is held by QPointer, so once it is destroyed the name is empty and the UUIDs,
    // manufacturer data and RSSI are left out.
    const QString name = m_peripheral ? m_peripheral->name() : QString();
    QVariantMap p{
        {QStringLiteral("Address"), m_address},
        {QStringLiteral("AddressType"), QStringLiteral("public")},
        // Without a name BlueZ shows the address as the alias.
        {QStringLiteral("Alias"), name.isEmpty() ? QString(m_address).replace(QLatin1Char(':'), QLatin1Char('-')) : name},
        {QStringLiteral("Adapter"), QVariant::fromValue(QDBusObjectPath(m_adapterPath))},
        {QStringLiteral("Paired"), false},
        {QStringLiteral("Trusted"), false},
        {QStringLiteral("Blocked"), false},
        {QStringLiteral("LegacyPairing"), false},
        {QStringLiteral("Connected"), connected},
        {QStringLiteral("ServicesResolved"), servicesResolved},
    };
    if (!name.isEmpty())
        p.insert(QStringLiteral("Name"), name);
    QStringList uuids;
    if (m_peripheral) {
        for (const QString &service : m_peripheral->services())
            uuids.append(Bluez::fullUuid(service));
        const QByteArray mfg = m_peripheral->manufacturerData();
        if (mfg.size() >= 2) {
            // The first two bytes are a little-endian company ID: bytes 34 12 AA give company
            // 0x1234 with payload AA. Data shorter than two bytes is not reported.
            const quint16 company = quint16(quint8(mfg[0]) | (quint8(mfg[1]) << 8));
            p.insert(QStringLiteral("ManufacturerData"),
                     QVariant::fromValue(BluezManufacturerData{{company, QDBusVariant(mfg.mid(2))}}));
        }
        // RSSI appears only after advertise has marked the device as heard in the current
        // discovery.
        if (seenInDiscovery)
            p.insert(QStringLiteral("RSSI"), QVariant::fromValue(qint16(m_peripheral->rssi())));
    }
    p.insert(QStringLiteral("UUIDs"), uuids);
    return p;
}

QList<BluezDevice::Attribute> BluezDevice::attributes() const
{
    return m_attributes;
}

// Returns a pointer into m_attributes that stays valid while this device lives; returns null for
// an unknown path.
const BluezDevice::Attribute *BluezDevice::attribute(const QString &path) const
{
    for (const Attribute &a : m_attributes) {
        if (a.path == path)
            return &a;
    }
    return nullptr;
}

// Returns the first characteristic with that UUID, so if two services share one, the service
// earlier in the map wins. Returns an empty string when there is none.
QString BluezDevice::characteristicPath(const QString &uuid) const
{
    for (const Attribute &a : m_attributes) {
        if (a.kind == Attribute::Characteristic && a.uuid == uuid)
            return a.path;
    }
    return QString();
}

QVariantMap BluezDevice::attributeProperties(const Attribute &attribute) const
{
    const QVariant parent = QVariant::fromValue(QDBusObjectPath(attribute.parentPath));
    // Notifying and the descriptor value both come from the peripheral's live subscription set,
    // keyed by the characteristic UUID.
    const bool subscribed = m_peripheral && m_peripheral->isSubscribed(attribute.characteristic);
    switch (attribute.kind) {
    case Attribute::Service:
        return {{QStringLiteral("UUID"), Bluez::fullUuid(attribute.uuid)},
                {QStringLiteral("Device"), parent},
                {QStringLiteral("Primary"), true}};
    case Attribute::Characteristic:
        return {{QStringLiteral("UUID"), Bluez::fullUuid(attribute.uuid)},
                {QStringLiteral("Service"), parent},
                {QStringLiteral("Value"), QByteArray()},
                {QStringLiteral("Notifying"), subscribed},
                {QStringLiteral("Flags"), kCharacteristicFlags}};
    case Attribute::Descriptor:
        break;
    }
    // Descriptors fall through to here: a read-only value of two bytes, chosen by whether the
    // owning characteristic is subscribed.
    return {{QStringLiteral("UUID"), Bluez::fullUuid(attribute.uuid)},
            {QStringLiteral("Characteristic"), parent},
            {QStringLiteral("Value"), QByteArray::fromHex(subscribed ? "0100" : "0000")},
            {QStringLiteral("Flags"), QStringList{QStringLiteral("read")}}};
}
