#pragma once

#include "platform/core/Timer.h"

#include <QObject>

// A reminder setting on its way to the band (the call reminder, its pairing
// switched off, raise-to-light): it holds the link under the setting's
// reason, so the scan and the connection go on and the command goes out
// when the band is ready even after the page that asked has gone. It lets go
// once the band was sent the screen light, when a newer setting replaces
// it, or after kHoldMs.
class ReminderCommand : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHoldMs = 60000;

    // Takes the link under `reason` and starts the scan; false, with nothing
    // sent, while another owner's sync or card operation holds the link.
    static bool send(int reason);
    // The setting still waiting for the band, if any.
    static ReminderCommand *pending();

    ~ReminderCommand() override;

private:
    explicit ReminderCommand(int reason);

    Timer m_hold;
};
