/*
 * Keeps one FIFO queue of APDU items per channel, 0 to 199, for the whole process. Push adds at
 * the back and pop takes from the front, so items come out in the order they went in. Every call
 * checks the channel first and leaves the queues untouched on a bad one.
 */
#include "cardclient/core/apdu_queue.h"

#include "cardclient/core/FM_ERROR.h"

#include <array>
#include <cstddef>
#include <deque>

namespace {

std::array<std::deque<FM_APDU_ITEM>, kApduChannels> &queues()
{
    // Built on first use and kept for the life of the process.
    static std::array<std::deque<FM_APDU_ITEM>, kApduChannels> all;
    return all;
}

bool inRange(int channel)
{
    return channel >= 0 && channel < kApduChannels;
}

} // namespace

int apdu_queue_clear(int channel)
{
    if (!inRange(channel))
        return FM_ERR_CHANNEL_RANGE;
    queues()[static_cast<std::size_t>(channel)].clear();
    return 0;
}

int apdu_queue_push(int channel, const FM_APDU_ITEM &item)
{
    if (!inRange(channel))
        return FM_ERR_CHANNEL_RANGE;
    queues()[static_cast<std::size_t>(channel)].push_back(item);
    return 0;
}

int apdu_queue_count(int channel, int *count)
{
    if (!inRange(channel))
        return FM_ERR_CHANNEL_RANGE;
    *count = static_cast<int>(queues()[static_cast<std::size_t>(channel)].size());
    return 0;
}

int apdu_queue_pop(int channel, FM_APDU_ITEM *item)
{
    if (!inRange(channel))
        return FM_ERR_CHANNEL_RANGE;
    auto &queue = queues()[static_cast<std::size_t>(channel)];
    if (queue.empty())
        return FM_ERR_LIST_EMPTY;
    *item = std::move(queue.front());
    queue.pop_front();
    return 0;
}
