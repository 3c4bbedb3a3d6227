#include "cardclient/core/system_sources.h"

#include <openssl/rand.h>

#include <chrono>
#include <climits>
#include <thread>

namespace {

FM_SYSTEM_SOURCES defaults()
{
    FM_SYSTEM_SOURCES sources;
    sources.now = [] { return std::time(nullptr); };
    sources.random = [](uint8_t *out, size_t count) {
        return count <= INT_MAX && RAND_bytes(out, static_cast<int>(count)) == 1;
    };
    sources.pause = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    return sources;
}

} // namespace

FM_SYSTEM_SOURCES &system_sources()
{
    static FM_SYSTEM_SOURCES sources = defaults();
    return sources;
}

void system_sources_reset()
{
    system_sources() = defaults();
}
