/*
 * Rounds a memory range inward to whole 2 MB blocks and asks Linux to back them with huge pages.
 */
#include "framework/HugePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void HugePages::advise(const void* start, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The start rounds up and the end rounds down: 3 MB to 9 MB becomes 4 MB to 8 MB, while 3 MB
    // to 5 MB leaves nothing to advise.
    const uintptr_t first = (uintptr_t(start) + blockBytes - 1) & ~uintptr_t(blockBytes - 1);
    const uintptr_t end = (uintptr_t(start) + bytes) & ~uintptr_t(blockBytes - 1);
    if (!start || end <= first)
        return;
    madvise(reinterpret_cast<void*>(first), size_t(end - first), MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}
