#include "start_heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

bool ReserveStartHeap(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    // Blocks up to 4 MB come from the heap, and the heap is never given back
    // below what it reached: each giving back would cost its faults again.
    if (!mallopt(M_MMAP_THRESHOLD, 4 << 20) || !mallopt(M_TRIM_THRESHOLD, int(bytes) * 2) ||
        !mallopt(M_TOP_PAD, int(bytes)))
        return false;
    // One block larger than any free space yet: the heap grows by it and the pad.
    void* block = std::malloc(1 << 20);
    mallopt(M_TOP_PAD, 128 << 10);  // the default again for later growth
    if (!block)
        return false;
    const auto from = (reinterpret_cast<std::uintptr_t>(block) + kLarge - 1) & ~(kLarge - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kLarge - 1);
    bool ok = false;
    if (to > from)
        ok = madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
    std::free(block);
    return ok;
#else
    (void)bytes;
    return false;
#endif
}

void ReleaseStartHeap()
{
#if defined(__GLIBC__)
    // glibc's defaults for both (its threshold then no longer moves by itself,
    // as it does before any setting is made).
    constexpr int kDefault = 128 << 10;
    mallopt(M_MMAP_THRESHOLD, kDefault);
    mallopt(M_TRIM_THRESHOLD, kDefault);
#endif
    GiveBackFreeHeap();
}

void GiveBackFreeHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
