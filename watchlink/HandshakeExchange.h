#pragma once

#include "watchlink/WatchExchange.h"

class BleCommunicator;

// The wearable's authentication and init requests, each answered with its
// fixed MmBp response and the request's sequence.
class HandshakeExchange : public WatchExchange
{
public:
    explicit HandshakeExchange(BleCommunicator &communicator) : m_communicator(communicator) {}
    void attach(WatchDispatcher &dispatcher) override;

private:
    BleCommunicator &m_communicator;
};
