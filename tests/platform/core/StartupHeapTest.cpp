#include "platform/core/StartupHeap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Writes every byte of `block` in a way the compiler cannot drop.
void touch(void *block, std::size_t bytes, int value)
{
    std::memset(block, value, bytes);
    asm volatile("" : : "r"(block) : "memory");
}

long minorFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Once filled, the heap hands out its first megabyte without a page fault:
// the pages are there before anything asks for them.
TEST(StartupHeapTest, TheFilledHeapAndLargeBlocksFreedServeRequestsWithoutPageFaults)
{
    if (!StartupHeap::fill())
        GTEST_SKIP() << "this allocator has no heap to fill (not glibc, or a sanitizer's)";
    constexpr int kBlocks = 256;
    constexpr std::size_t kBlockBytes = 4000;
    std::vector<void *> blocks;
    blocks.reserve(kBlocks);
    const long before = minorFaultsOfThisThread();
    for (int i = 0; i < kBlocks; ++i) {
        void *block = std::malloc(kBlockBytes);
        touch(block, kBlockBytes, 1);
        blocks.push_back(block);
    }
    const long faults = minorFaultsOfThisThread() - before;
    for (void *block : blocks)
        std::free(block);
    EXPECT_LT(faults, 8) << "a megabyte in 4 KB blocks should come from filled pages";

    // A large block (a camera frame, a decoded picture) freed and asked for
    // again comes from the same heap pages, not from a fresh mapping, as long
    // as it fits in the reserve kept.
    constexpr std::size_t kFrameBytes = std::size_t(3) << 20;
    void *frame = std::malloc(kFrameBytes);
    touch(frame, kFrameBytes, 1);
    std::free(frame);
    const long beforeAgain = minorFaultsOfThisThread();
    frame = std::malloc(kFrameBytes);
    touch(frame, kFrameBytes, 2);
    const long faultsAgain = minorFaultsOfThisThread() - beforeAgain;
    std::free(frame);
    EXPECT_LT(faultsAgain, 8) << "a 3 MiB block asked for again should reuse the pages freed";
}

} // namespace
