#pragma once

#include "cardclient/FMData.h"

#include <optional>

// The application's channel to the secure element. The card client calls it
// on the thread of the card operation; handle() blocks until the card answers
// or the channel gives up.
class FMExternalApduHandler
{
public:
    virtual ~FMExternalApduHandler() = default;

    // Closes the card channel.
    virtual void disConnect() = 0;
    // Opens the card channel; true when it is usable.
    virtual bool connect() = 0;
    // True while the channel is open (busy for anyone else).
    virtual bool isConnect() = 0;
    // Sends one command APDU and returns the whole response including its two
    // status-word bytes; none when the card gave no answer.
    virtual std::optional<FMData> handle(const FMData &command) = 0;
};
