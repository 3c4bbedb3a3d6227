#pragma once

#include "activity/DaySampleReply.h"

#include <QList>
#include <QObject>

// Fetches the day chart's samples: the stored user's own daily steps from
// local midnight 31 days ago up to now (relative.do "getuserdata"). Only a
// reply the judge accepts is announced; a failed request or a refused reply
// ends the load without samples, and the page keeps waiting without a
// message. A load that a newer one replaced announces nothing.
class DaySampleFetch : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Loading, Loaded, Failed };
    Q_ENUM(State)

    explicit DaySampleFetch(QObject *parent = nullptr);

    State state() const { return m_state; }
    void load();

signals:
    // The samples in reply order, possibly none.
    void loaded(const QList<DaySample> &samples);
    void failed();

private:
    quint64 m_generation = 0;
    State m_state = State::Idle;
};
