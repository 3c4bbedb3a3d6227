/*
 * Upper-cases each MAC when storing and when looking up, and never stores or finds an empty one.
 */
#include "watchlink/BandsLetGo.h"

void BandsLetGo::add(const QString &mac)
{
    if (!mac.isEmpty())
        m_macs.insert(mac.toUpper());
}

void BandsLetGo::remove(const QString &mac)
{
    m_macs.remove(mac.toUpper());
}

bool BandsLetGo::contains(const QString &mac) const
{
    return !mac.isEmpty() && m_macs.contains(mac.toUpper());
}
