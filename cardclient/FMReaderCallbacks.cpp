/*
 * Bridges the core's C-style reader callbacks to the facade's current APDU handler and adapts its
 * optional response to a caller-sized buffer.
 */
#include "cardclient/FMReaderCallbacks.h"

#include "cardclient/FMNfcosClientManager.h"

#include <algorithm>

int fm_apdu_transmit(int commandLength, const uint8_t *command, int *responseLength, uint8_t *response)
{
    if (!responseLength)
        return -1;
    // The room is read before the length is zeroed, so every early return below reports length 0.
    const int room = *responseLength;
    *responseLength = 0;
    const auto handler = FMNfcosClientManager::sharedInstance().apduHandler();
    if (!handler)
        return 0;
    const FMData apdu = command && commandLength > 0 ? FMData(command, command + commandLength) : FMData();
    const std::optional<FMData> answer = handler->handle(apdu);
    if (!answer)
        return 0;
    // A negative room counts as zero. For example, with room 256, a 258-byte answer returns -1 and
    // nothing is copied.
    if (!response || answer->size() > static_cast<size_t>(std::max(room, 0)))
        return -1;
    std::copy(answer->begin(), answer->end(), response);
    *responseLength = static_cast<int>(answer->size());
    return 0;
}

int fm_apdu_connect()
{
    const auto handler = FMNfcosClientManager::sharedInstance().apduHandler();
    return handler && handler->connect() ? 1 : 0;
}

void fm_apdu_disconnect()
{
    if (const auto handler = FMNfcosClientManager::sharedInstance().apduHandler())
        handler->disConnect();
}
