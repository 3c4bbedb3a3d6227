#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The one owner of which account holds which device and of each account's
// current device, keyed by user id, and of the service's record of every
// device it has seen (DeviceId, Mac, DeviceGroup, FirmVer, CurrentBattery, and
// DeviceModel where it is known). The login reply, the binding endpoints and
// anything that asks for a user's devices read it here. MACs compare without
// regard to case; they are kept and given out upper-case.
class SimDeviceBindings
{
public:
    enum class BindResult { Bound, BoundByOther, BadRequest };

    // Makes a device known with its record (the demo band, test devices).
    void addDevice(const QJsonObject &record);
    // The record of a MAC; a MAC not seen before gets a new one.
    QJsonObject recordFor(const QString &mac);

    std::optional<qint64> owner(const QString &mac) const;
    // The device becomes the account's and its current one, unless another
    // account holds it.
    BindResult bind(qint64 userId, const QString &mac);
    // False when the account does not hold the device.
    bool setCurrent(qint64 userId, const QString &mac);
    bool unbind(qint64 userId, const QString &mac);

    // The MACs the account holds, in the order it bound them.
    QStringList macsOf(qint64 userId) const { return m_bound.value(userId); }
    // What a login reply carries: the records of the account's devices and
    // its current MAC (empty when it has none).
    QJsonArray devicesOf(qint64 userId) const;
    QString currentMac(qint64 userId) const;

    static QString normalized(const QString &mac) { return mac.trimmed().toUpper(); }
    static bool isMac(const QString &mac);

private:
    QHash<QString, QJsonObject> m_records;
    QHash<qint64, QStringList> m_bound;
    QHash<qint64, QString> m_current;
    int m_nextDeviceId = 501;
};
