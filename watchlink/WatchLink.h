#pragma once

#include "watchlink/LinkAction.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What the communicator and its exchanges may do to the link, as callbacks
// the central fills in: the communicator never holds the central.
struct WatchLink
{
    // Writes one frame; false when nothing is linked (the frame is dropped).
    std::function<bool(const QByteArray &frame)> send;
    // The central's current ConnectReason.
    std::function<int()> connectReason;
    // Switches the frame notifications off and disconnects the wearable.
    std::function<void()> close;
    // Marks the central's step sync as finished (syncFinished).
    std::function<void()> markSyncFinished;
    // Marks a firmware install as holding the central's link, or as done with it.
    std::function<void(bool running)> markInstallRunning;
    // Runs the connect reason's own action (not the handshake's answers);
    // the claim that holds the link counts it as done once it is written.
    // Without it, the communicator performs the action itself.
    std::function<void(LinkAction action)> runReasonAction;
    // The MAC of the band on the link (upper-case hex); empty once the app
    // asked the link to close, or when none is linked. Without it, the bound
    // band's MAC stands for it.
    std::function<QString()> linkedMac;
};
