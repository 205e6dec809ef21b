#include "platform/memory_hint.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace MemoryHint {

void LargeBlock(const void* data, qsizetype bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only the whole large pages inside the block can be given.
    constexpr quintptr LargePage = 2 * 1024 * 1024;
    const quintptr start = reinterpret_cast<quintptr>(data);
    const quintptr from = (start + LargePage - 1) & ~(LargePage - 1);
    const quintptr to = (start + quintptr(bytes)) & ~(LargePage - 1);
    if (bytes > 0 && to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

qsizetype OwnMappingBytes(qsizetype bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // glibc maps a request above its mmap threshold on its own; the threshold
    // moves with the blocks freed, up to 32 MB on a 64-bit system.
    constexpr qsizetype AlwaysMapped = qsizetype(sizeof(void*)) * 4 * 1024 * 1024 + 64 * 1024;
    return std::max(bytes, AlwaysMapped);
#else
    return bytes;
#endif
}

} // namespace MemoryHint
