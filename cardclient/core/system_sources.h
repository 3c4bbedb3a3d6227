#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>

// What the core takes from the system, replaceable by tests: the wall clock
// (read as local time for the BCD stamps), the random bytes of the challenge,
// the temporary key and the key index, and the pause between connection
// attempts. The defaults are time(), OpenSSL's RAND_bytes and a real sleep that
// ends early when the card client's waits end (waits.h).
struct FM_SYSTEM_SOURCES
{
    std::function<std::time_t()> now;
    std::function<bool(uint8_t *out, size_t count)> random;
    std::function<void(int milliseconds)> pause;
};

FM_SYSTEM_SOURCES &system_sources();
void system_sources_reset();
