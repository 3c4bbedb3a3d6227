#pragma once

#include <cstdint>
#include <functional>

// The card reader: the application reaches the secure element through three
// callbacks, registered once for the process; they live apart from the
// session and survive a logout.

// Sends one command APDU. On entry *responseLength holds the room in
// `response`; the callback writes the whole response (status word included)
// and its length, and returns 0 for success.
using FM_TRANSMIT_CALLBACK = std::function<int(int commandLength, const uint8_t *command, int *responseLength, uint8_t *response)>;
// Opens the card channel; non-zero when it is open.
using FM_CONNECT_CALLBACK = std::function<int()>;
// Closes the card channel.
using FM_DISCONNECT_CALLBACK = std::function<void()>;

void reader_set_transmit_callback(FM_TRANSMIT_CALLBACK transmit);
void reader_set_connect_callback(FM_CONNECT_CALLBACK connect);
void reader_set_disconnect_callback(FM_DISCONNECT_CALLBACK disconnect);

// The 256 data bytes and the status word of a short APDU response.
constexpr int kReaderResponseCapacity = 258;
constexpr int kAppNumberLength = 8;

// The reader context of the session: whether the card channel is open, and
// the app number and APDU channel of the script being run.
struct FM_READER
{
    bool open = false;
    uint8_t appNumber[kAppNumberLength] = {};
    int channel = 0;
};

// 0 when open (or already open), FM_ERR_NO_CONNECT_CALLBACK or FM_ERR_READER_CONNECT.
int reader_open(FM_READER &reader, int unused = 0);
// When open: the disconnect callback, then closed. 0 or FM_ERR_NO_DISCONNECT_CALLBACK.
int reader_close(FM_READER &reader);
// The disconnect callback whether or not the channel is open (at logout).
int reader_disconnect_callback();
// One APDU through the transmit callback into a buffer of at least
// kReaderResponseCapacity bytes. Returns the callback's result, or
// FM_ERR_NO_TRANSMIT_CALLBACK, or FM_ERR_BAD_RESPONSE when the callback
// reports a response that does not fit the buffer (a failed transmission).
int reader_transmit(FM_READER &reader, int commandLength, const uint8_t *command, int *responseLength, uint8_t *response);
