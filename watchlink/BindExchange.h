#pragma once

#include "watchlink/WatchExchange.h"

#include <QObject>

// The band's answers to a bind request (control type 0x18). Every answer
// means the band is working on the bind (the bind flow's 15-second wait
// starts on it) and carries its result; a result the app does not know
// leaves the decision to that wait.
class BindExchange : public QObject, public WatchExchange
{
    Q_OBJECT
public:
    enum class Result {
        Refused,  // the user refused on the band
        Accepted, // the user pressed the band's key
        TimedOut, // the band gave up waiting for the key
        Other,    // a result the app does not know
    };
    Q_ENUM(Result)

    void attach(WatchDispatcher &dispatcher) override;

signals:
    void answered(BindExchange::Result result);
};
