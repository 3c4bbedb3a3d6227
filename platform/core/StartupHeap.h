#pragma once

#include <cstddef>

// Start-up touches a few MiB of fresh heap before the first frame (widgets,
// images, the backing store, FreeType's tables of a large CJK face). Each
// first touch of a page is a page fault, and on a virtual machine a fault
// costs many times what the kernel takes to fill the same page when asked for
// a whole range at once. fill() grows the heap once, by `bytes`, and has the
// kernel fill that range in one call (glibc on Linux; elsewhere, and under a
// sanitizer's allocator, it does nothing).
//
// From then on `bytes` of free heap stay in reserve rather than going back
// to the system at each release.
class StartupHeap
{
public:
    static constexpr std::size_t kStartupBytes = std::size_t(4) << 20;

    // True when the heap now holds at least `bytes` of filled, free memory.
    // Call it first in main, before other threads start.
    static bool fill(std::size_t bytes = kStartupBytes);
};
