#pragma once

class WatchDispatcher;
struct WatchFrame;

// One multi-step exchange with the wearable (the step sync, the version
// report, ...): it owns its state and registers the frames it answers with
// the communicator's dispatcher.
class WatchExchange
{
public:
    virtual ~WatchExchange() = default;

    // Registers this exchange's handlers; called once, when it is added.
    virtual void attach(WatchDispatcher &dispatcher) = 0;
    // Every complete frame, before it is dispatched (an exchange that waits
    // for the wearable learns that it is still talking).
    virtual void frameReceived(const WatchFrame &frame) { (void)frame; }
    // The link ended: per-link state is dropped and waits are stopped.
    virtual void linkClosed() {}
};
