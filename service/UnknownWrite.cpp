#include "service/UnknownWrite.h"

void UnknownWrite::setListedBefore(const QList<Listed> &listed)
{
    m_idsBefore.clear();
    for (const Listed &item : listed)
        m_idsBefore.insert(item.id);
}

std::optional<qint64> UnknownWrite::heldIn(const QList<Listed> &listed) const
{
    std::optional<Listed> newest;
    for (const Listed &item : listed) {
        if (item.content != content || m_idsBefore.contains(item.id))
            continue;
        if (!newest || item.hostTime > newest->hostTime)
            newest = item;
    }
    if (!newest)
        return std::nullopt;
    return newest->id;
}
