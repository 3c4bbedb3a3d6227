#include "cardclient/core/waits.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace {

// The ended flag, a condition for the pauses and a pipe for the polls: the
// pipe's read end is readable from the end of the waits until their reset.
struct Ending
{
    Ending()
    {
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
            wake[0] = wake[1] = -1;
    }

    std::mutex lock;
    std::condition_variable ended;
    bool isEnded = false;
    int wake[2] = {-1, -1};
};

Ending &ending()
{
    static Ending state;
    return state;
}

} // namespace

void waits_end()
{
    Ending &state = ending();
    std::lock_guard<std::mutex> locker(state.lock);
    if (state.isEnded)
        return;
    state.isEnded = true;
    state.ended.notify_all();
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(state.wake[1], &byte, 1);
}

bool waits_ended()
{
    Ending &state = ending();
    std::lock_guard<std::mutex> locker(state.lock);
    return state.isEnded;
}

void waits_reset()
{
    Ending &state = ending();
    std::lock_guard<std::mutex> locker(state.lock);
    state.isEnded = false;
    char bytes[16];
    while (::read(state.wake[0], bytes, sizeof bytes) > 0) {
    }
}

void waits_pause(int milliseconds)
{
    Ending &state = ending();
    std::unique_lock<std::mutex> locker(state.lock);
    state.ended.wait_for(locker, std::chrono::milliseconds(milliseconds), [&] { return state.isEnded; });
}

int waits_poll(int descriptor, short events, int timeoutMs)
{
    Ending &state = ending();
    pollfd waiting[2] = {{descriptor, events, 0}, {state.wake[0], POLLIN, 0}};
    // Without its pipe the wait only ends by itself.
    const nfds_t count = state.wake[0] < 0 ? 1 : 2;
    const int ready = ::poll(waiting, count, timeoutMs);
    if (ready > 0 && count == 2 && waiting[1].revents != 0 && waiting[0].revents == 0)
        return kWaitsEnded;
    return ready > 0 ? 1 : ready;
}
