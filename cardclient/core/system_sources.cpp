/*
 * One process-wide set of system sources, built from the defaults on first use; tests may replace
 * its members, and system_sources_reset puts the defaults back.
 */
#include "cardclient/core/system_sources.h"

#include "cardclient/core/waits.h"

#include <openssl/rand.h>

#include <climits>

namespace {

FM_SYSTEM_SOURCES defaults()
{
    FM_SYSTEM_SOURCES sources;
    sources.now = [] { return std::time(nullptr); };
    // A count above INT_MAX fails instead of being narrowed to RAND_bytes' int parameter.
    sources.random = [](uint8_t *out, size_t count) {
        return count <= INT_MAX && RAND_bytes(out, static_cast<int>(count)) == 1;
    };
    sources.pause = &waits_pause;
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
