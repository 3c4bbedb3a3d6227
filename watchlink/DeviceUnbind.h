#pragma once

#include "watchlink/CurrentDevice.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Asks the service host to unbind a device of the user and applies its
// answer to the store and the preferences (CurrentDevice::applyUnbind): the
// device list may close before the answer comes, so one object of the
// application awaits every answer and applies it all the same; the page
// only shows it. A request that got no usable answer changes nothing.
//
// While the answer is awaited the band is being let go: its sync stays
// ended (underWay), so nothing is stored under it that the answer would
// delete, or that would stay under a band no longer bound.
class DeviceUnbind : public QObject
{
    Q_OBJECT
public:
    static DeviceUnbind &shared();

    // Unbinds `mac`; `lastWatch` is the current band when the user asked.
    void send(const QString &mac, const QString &lastWatch);
    // An unbind of `mac` awaits its answer.
    bool underWay(const QString &mac) const;

signals:
    // The answer for `mac` has been applied.
    void finished(const QString &mac, CurrentDevice::UnbindResult result);

private:
    explicit DeviceUnbind(QObject *parent = nullptr);

    QStringList m_underWay; // upper-case MACs
};
