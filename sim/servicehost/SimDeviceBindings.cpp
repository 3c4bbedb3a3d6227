/*
 * Keeps device records by MAC, the MACs each user has bound, and each user's current one. Every
 * method normalizes the MAC it is given first, so lookups agree whatever form the caller used.
 * bind creates a default record for an unknown MAC through recordFor and refuses a MAC another
 * user holds. unbind removes the binding but keeps the record.
 */
#include "sim/servicehost/SimDeviceBindings.h"

#include <QRegularExpression>

bool SimDeviceBindings::isMac(const QString &mac)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{12}$"));
    // The pattern is matched against the normalized form, not the raw input.
    return pattern.match(normalized(mac)).hasMatch();
}

void SimDeviceBindings::addDevice(const QJsonObject &record)
{
    QJsonObject kept = record;
    const QString mac = normalized(record.value(QStringLiteral("Mac")).toString());
    kept.insert(QStringLiteral("Mac"), mac);
    m_records.insert(mac, kept);
}

QJsonObject SimDeviceBindings::recordFor(const QString &mac)
{
    const QString key = normalized(mac);
    auto found = m_records.find(key);
    // An unknown MAC gets a default record with the next device id, so this lookup also stores it.
    if (found == m_records.end()) {
        found = m_records.insert(key, QJsonObject{
                                          {QStringLiteral("DeviceId"), QString::number(m_nextDeviceId++)},
                                          {QStringLiteral("Mac"), key},
                                          {QStringLiteral("DeviceGroup"), QStringLiteral("1")},
                                          {QStringLiteral("FirmVer"), QStringLiteral("12")},
                                          {QStringLiteral("CurrentBattery"), 100},
                                      });
    }
    return *found;
}

std::optional<qint64> SimDeviceBindings::owner(const QString &mac) const
{
    const QString key = normalized(mac);
    // A linear scan over every user's list. bind refuses a MAC another user holds, so at most one
    // list contains it.
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
        if (it.value().contains(key))
            return it.key();
    }
    return std::nullopt;
}

SimDeviceBindings::BindResult SimDeviceBindings::bind(qint64 userId, const QString &mac)
{
    if (userId <= 0 || !isMac(mac))
        return BindResult::BadRequest;
    const QString key = normalized(mac);
    const std::optional<qint64> holder = owner(key);
    if (holder && *holder != userId)
        return BindResult::BoundByOther;
    // Called for its side effect: it makes sure a record exists for devicesOf to list.
    recordFor(key);
    // A repeat bind by the holder skips the append, leaving one entry, but still makes the MAC
    // current.
    if (!holder)
        m_bound[userId].append(key);
    m_current.insert(userId, key);
    return BindResult::Bound;
}

bool SimDeviceBindings::setCurrent(qint64 userId, const QString &mac)
{
    const QString key = normalized(mac);
    if (!m_bound.value(userId).contains(key))
        return false;
    m_current.insert(userId, key);
    return true;
}

bool SimDeviceBindings::unbind(qint64 userId, const QString &mac)
{
    const QString key = normalized(mac);
    if (!m_bound.contains(userId) || !m_bound[userId].removeOne(key))
        return false;
    // The current MAC is cleared only when it was the one unbound. The user then has none until
    // the next setCurrent or bind.
    if (m_current.value(userId) == key)
        m_current.remove(userId);
    return true;
}

QJsonArray SimDeviceBindings::devicesOf(qint64 userId) const
{
    QJsonArray devices;
    for (const QString &mac : m_bound.value(userId))
        devices.append(m_records.value(mac));
    return devices;
}

QString SimDeviceBindings::currentMac(qint64 userId) const
{
    return m_current.value(userId);
}
