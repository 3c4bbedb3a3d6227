/*
 * Keeps the three reader callbacks in one process-wide registry and runs them for a session's
 * FM_READER. The reader's open flag tracks the card channel, and reader_open and reader_close
 * change it only after their callback succeeds. reader_transmit gives the callback the full
 * response room and checks the length that comes back.
 */
#include "cardclient/core/FM_READER.h"

#include "cardclient/core/FM_ERROR.h"

namespace {

struct Callbacks
{
    FM_TRANSMIT_CALLBACK transmit;
    FM_CONNECT_CALLBACK connect;
    FM_DISCONNECT_CALLBACK disconnect;
};

Callbacks &callbacks()
{
    static Callbacks registered;
    return registered;
}

} // namespace

void reader_set_transmit_callback(FM_TRANSMIT_CALLBACK transmit)
{
    callbacks().transmit = std::move(transmit);
}

void reader_set_connect_callback(FM_CONNECT_CALLBACK connect)
{
    callbacks().connect = std::move(connect);
}

void reader_set_disconnect_callback(FM_DISCONNECT_CALLBACK disconnect)
{
    callbacks().disconnect = std::move(disconnect);
}

int reader_open(FM_READER &reader, int)
{
    if (reader.open)
        return 0;
    if (!callbacks().connect)
        return FM_ERR_NO_CONNECT_CALLBACK;
    // A connect callback that returns 0 could not connect, so the reader stays closed.
    if (callbacks().connect() == 0)
        return FM_ERR_READER_CONNECT;
    reader.open = true;
    return 0;
}

int reader_disconnect_callback()
{
    if (!callbacks().disconnect)
        return FM_ERR_NO_DISCONNECT_CALLBACK;
    callbacks().disconnect();
    return 0;
}

int reader_close(FM_READER &reader)
{
    if (!reader.open)
        return 0;
    const int result = reader_disconnect_callback();
    // Without a disconnect callback, the reader stays marked open.
    if (result == 0)
        reader.open = false;
    return result;
}

int reader_transmit(FM_READER &, int commandLength, const uint8_t *command, int *responseLength, uint8_t *response)
{
    if (!callbacks().transmit)
        return FM_ERR_NO_TRANSMIT_CALLBACK;
    *responseLength = kReaderResponseCapacity;
    const int result = callbacks().transmit(commandLength, command, responseLength, response);
    // Only a successful reply's length is checked. A failing callback's result is returned as it
    // is, with whatever length the callback left.
    if (result == 0 && (*responseLength < 0 || *responseLength > kReaderResponseCapacity)) {
        *responseLength = 0;
        return FM_ERR_BAD_RESPONSE;
    }
    return result;
}
