#pragma once

#include <cstdint>

// A listening TCP socket on 127.0.0.1 (port 0: a free one), with
// SO_REUSEADDR; -1 when that fails. `bound` gets the port it listens on.
int openLoopbackListener(uint16_t port, int backlog, uint16_t &bound);
