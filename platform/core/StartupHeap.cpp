#include "platform/core/StartupHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)

// A request the heap's top cannot hold comes from a mapping of its own when
// it is over glibc's threshold. That threshold starts at 128 KiB and moves up
// to 32 MiB as such blocks are freed, but stays where it is once set by hand:
// it is set where it would move to.
constexpr int kMmapThreshold = 32 << 20;

// The free block at the top of the heap, which glibc reports as what a trim
// could give back.
std::size_t topBlockBytes()
{
    return mallinfo2().keepcost;
}

bool fillHeap(std::size_t bytes)
{
    if (mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 0 || mallopt(M_TOP_PAD, int(bytes)) == 0)
        return false;
    const std::uintptr_t page = sysconf(_SC_PAGESIZE);
    // A request the top block cannot hold makes malloc grow the heap by the
    // request and the pad; released, the request joins the top block and the
    // pad stays. volatile keeps the compiler from dropping the pair.
    if (topBlockBytes() < bytes) {
        void *volatile block = std::malloc(topBlockBytes() + page);
        std::free(block);
    }
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t begin = (end - topBlockBytes() + page - 1) & ~(page - 1);
    if (begin >= end || end - begin + page < bytes)
        return false;
    return madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
}

#else

bool fillHeap(std::size_t)
{
    return false;
}

#endif

} // namespace

bool StartupHeap::fill(std::size_t bytes)
{
    return fillHeap(bytes);
}
