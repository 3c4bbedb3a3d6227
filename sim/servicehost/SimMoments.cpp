#include "sim/servicehost/SimMoments.h"

#include <algorithm>

SimMoments::Moment &SimMoments::add(Moment moment)
{
    if (moment.id == 0)
        moment.id = m_nextId++;
    else
        m_nextId = std::max(m_nextId, moment.id + 1);
    moments.append(std::move(moment));
    return moments.last();
}

SimMoments::Moment *SimMoments::find(qint64 id)
{
    for (Moment &moment : moments) {
        if (moment.id == id)
            return &moment;
    }
    return nullptr;
}

QList<SimMoments::Moment> SimMoments::window(qint64 searchTime, int direction, qint64 limit) const
{
    QList<Moment> found;
    for (const Moment &moment : moments) {
        if (moment.hidden || moment.deleted)
            continue;
        if (direction == 2 ? moment.createTime > searchTime : moment.createTime < searchTime)
            found.append(moment);
    }
    std::sort(found.begin(), found.end(), [](const Moment &a, const Moment &b) { return a.createTime > b.createTime; });
    // Newer moments beyond the limit: the ones right after searchTime go first.
    if (direction == 2 && found.size() > limit)
        found = found.mid(found.size() - limit);
    else if (found.size() > limit)
        found = found.mid(0, limit);
    return found;
}
