#include "platform/freedmemory.h"

// Any header of the C library tells whether it is glibc; the test below
// would find nothing defined without one.
#include <cstddef>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void ReturnFreedMemory() noexcept
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

void MergeFreedBlocks() noexcept
{
#if defined(__GLIBC__)
    // glibc has no call for the merge alone: setting the size limit of the
    // blocks set aside merges the main heap's first. The limit set is the
    // one glibc starts with.
    constexpr int SetAsideUpToBytes = 64 * static_cast<int>(sizeof(std::size_t)) / 4;
    ::mallopt(M_MXFAST, SetAsideUpToBytes);
#endif
}

} // namespace Platform
