#pragma once

// Every wait of the card client (the pause between connection attempts, a
// connect, a reply of the platform) can be ended at once from another
// thread: the app does so when it quits, so that a platform that refuses
// or never answers does not hold the process. Once ended, the waits stay
// ended: a wait under way returns at once, a later one does not start, and
// no further connection is attempted, until the waits are reset.
void waits_end();
bool waits_ended();
void waits_reset();

// Sleeps up to `milliseconds`, less when the waits end.
void waits_pause(int milliseconds);

// What waits_poll returns when the waits ended before the descriptor was ready.
constexpr int kWaitsEnded = -2;
// poll() on one descriptor for `events` within `timeoutMs`: the number of
// ready descriptors (1), 0 on time-out, -1 with errno set, or kWaitsEnded.
int waits_poll(int descriptor, short events, int timeoutMs);
