#pragma once

#include "watchlink/Alarm.h"
#include "watchlink/AlarmListReply.h"
#include "watchlink/WatchError.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

// The wearable's alarms as last read, held in memory only: the list is
// absent until the first answer and is refilled in place by every later one,
// so a page that keeps a reference to alarmArr() sees the new content.
// Main thread only.
class AlarmManager
{
public:
    static AlarmManager &sharedInstance();
    // Tests start from a fresh instance with no list.
    static void resetForTesting();

    // Refills the list from the body of a ReadAlarms answer (the frame after
    // its head). A body that does not parse leaves the list as it was and
    // returns the reason; WatchError::None when the list was refilled.
    WatchError initWithResponse(QByteArrayView body);
    void refill(const AlarmListReply &reply);

    // False until the first answer; an answer with no alarms makes it true
    // with an empty list.
    bool hasAlarmArr() const { return m_hasList; }
    const QList<Alarm> &alarmArr() const { return m_alarms; }
    void setAlarmArr(const QList<Alarm> &alarms);

    // The alarm at `position` of the list; none when out of range.
    std::optional<Alarm> getAlarmAtIndex(int position) const;
    // Copies `alarm` over the first list alarm with the same index; no match
    // changes nothing.
    void updateForAlarm(const Alarm &alarm);

private:
    AlarmManager() = default;

    QList<Alarm> m_alarms;
    bool m_hasList = false;
};
