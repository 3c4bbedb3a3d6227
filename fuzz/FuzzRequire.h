#pragma once

// A broken expectation in a fuzz target: stops at once, so libFuzzer keeps
// the input.
inline void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}
