#pragma once

#include "watchlink/WatchExchange.h"

// The band's answers to a bind request (control type 0x18). Every answer
// first marks that the band is working on the bind (BindStartTimeNotification,
// the bind page's 15-second timer starts on it); a result of refused,
// accepted or timed out then posts its own notification. Any other result
// posts nothing more, so the page's timer decides.
class BindExchange : public WatchExchange
{
public:
    void attach(WatchDispatcher &dispatcher) override;
};
