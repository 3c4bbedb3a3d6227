#pragma once

#include <cstdint>

// The reader callbacks the facade registers with the core. Each looks up the
// shared facade's APDU handler on every call, so a handler set later is used.

// Sends the command through the handler's handle() and copies the response
// into the reader's buffer, whose room *responseLength holds on entry. No
// handler or no answer gives length 0 and 0; a response longer than the room
// is not copied and the transmission fails (-1, length 0).
int fm_apdu_transmit(int commandLength, const uint8_t *command, int *responseLength, uint8_t *response);
// The handler's connect() answer: 1 connected, 0 not (or no handler).
int fm_apdu_connect();
// Sends disConnect() to the handler, if any.
void fm_apdu_disconnect();
