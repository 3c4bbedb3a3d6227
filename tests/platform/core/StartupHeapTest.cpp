#include "platform/core/StartupHeap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long minorFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Once filled, the heap hands out its first megabyte without a page fault:
// the pages are there before anything asks for them.
TEST(StartupHeapTest, TheFilledHeapServesAMegabyteWithoutPageFaults)
{
    if (!StartupHeap::fill(std::size_t(2) << 20))
        GTEST_SKIP() << "this allocator has no heap to fill (not glibc, or a sanitizer's)";
    constexpr int kBlocks = 256;
    constexpr std::size_t kBlockBytes = 4000;
    std::vector<void *> blocks;
    blocks.reserve(kBlocks);
    const long before = minorFaultsOfThisThread();
    for (int i = 0; i < kBlocks; ++i) {
        void *block = std::malloc(kBlockBytes);
        std::memset(block, 1, kBlockBytes);
        blocks.push_back(block);
    }
    const long faults = minorFaultsOfThisThread() - before;
    for (void *block : blocks)
        std::free(block);
    EXPECT_LT(faults, 8) << "a megabyte in 4 KB blocks should come from filled pages";
}

} // namespace
