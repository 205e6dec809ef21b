#include "platform/memory_hint.h"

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

} // namespace MemoryHint
