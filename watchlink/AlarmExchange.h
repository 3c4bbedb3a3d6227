#pragma once

#include "watchlink/WatchExchange.h"

class BleCommunicator;

// The alarm exchanges with the wearable: the answer to ReadAlarms refills
// AlarmManager's list and posts ALARM_READ_OK; the answer to one written
// alarm entry posts ALARM_SET_OK; the answer to the single-alarm switch ends
// the link and posts alarmSetOK. The requests go out through the
// communicator's senders, which the pages call.
class AlarmExchange : public WatchExchange
{
public:
    explicit AlarmExchange(BleCommunicator &communicator) : m_communicator(communicator) {}
    void attach(WatchDispatcher &dispatcher) override;

private:
    void answer(const WatchFrame &frame);

    BleCommunicator &m_communicator;
};
