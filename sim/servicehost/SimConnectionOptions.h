#pragma once

// How the simulated host treats its connections: how long it waits for a
// whole request, whether a connection carries more than one, and the fault
// switches that spoil the replies it writes.
struct SimConnectionOptions
{
    static constexpr int kRequestWaitMs = 30000;

    // A request that is not whole this long after the connection opened (or
    // after the reply before it, with keep-alive) gets 408 and the
    // connection closes; a client that sends nothing or half a request holds
    // no connection for longer.
    int requestWaitMs = kRequestWaitMs;
    // Serve further requests on a connection after a reply, unless the
    // request asked for "Connection: close"; otherwise every reply closes it.
    bool keepAlive = false;
    // Fault: each reply stops after its head and half its body, and the
    // connection closes.
    bool cutMidBody = false;
    // Fault: each reply goes out in pieces of dripBytes, one every
    // dripIntervalMs (0 for the whole reply at once).
    int dripBytes = 0;
    int dripIntervalMs = 0;
};
