#include "heap_reserve.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The stretch of heap asked to be backed by large pages, until released.
std::uintptr_t advisedFrom = 0, advisedTo = 0;

}  // namespace

bool ReserveHeap(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    constexpr std::size_t kMostBlocks = 4096;
    // Blocks up to 4 MB come from the heap, and the heap is never given back
    // below what it reached: each giving back would cost its faults again.
    if (!mallopt(M_MMAP_THRESHOLD, 4 << 20) || !mallopt(M_TRIM_THRESHOLD, int(bytes) * 2) ||
        !mallopt(M_TOP_PAD, int(bytes)))
        return false;
    // The free end of the heap is what is asked for: grown by blocks of 1 MB
    // until one takes new heap with the pad (free space left between blocks
    // in use by earlier work takes the first ones), all given back while the
    // pad holds, so that a trim keeps it.
    if (mallinfo2().keepcost < bytes) {
        const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
        std::vector<void*> taken;
        while (taken.size() < kMostBlocks && reinterpret_cast<std::uintptr_t>(sbrk(0)) == top) {
            void* block = std::malloc(1 << 20);
            if (!block)
                break;
            taken.push_back(block);
        }
        for (void* block : taken)
            std::free(block);
    }
    const std::size_t atEnd = mallinfo2().keepcost;
    mallopt(M_TOP_PAD, 128 << 10);  // the default again for later growth
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto from = (end - atEnd + kLarge - 1) & ~(kLarge - 1);
    const auto to = end & ~(kLarge - 1);
    if (atEnd < bytes / 2 || to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0)
        return false;
    advisedFrom = advisedTo > advisedFrom ? std::min(advisedFrom, from) : from;
    advisedTo = std::max(advisedTo, to);
    return true;
#else
    (void)bytes;
    return false;
#endif
}

void ReleaseHeap()
{
#if defined(__GLIBC__)
#if defined(MADV_NOHUGEPAGE)
    // Only what is still mapped of the stretch is told (the rest gives ENOMEM).
    if (advisedTo > advisedFrom)
        madvise(reinterpret_cast<void*>(advisedFrom), advisedTo - advisedFrom, MADV_NOHUGEPAGE);
    advisedFrom = advisedTo = 0;
#endif
    // glibc's defaults for both (its threshold then no longer moves by itself,
    // as it does before any setting is made).
    constexpr int kDefault = 128 << 10;
    mallopt(M_MMAP_THRESHOLD, kDefault);
    mallopt(M_TRIM_THRESHOLD, kDefault);
    malloc_trim(0);
#endif
}
