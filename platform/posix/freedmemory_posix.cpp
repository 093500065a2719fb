#include "platform/freedmemory.h"

// Any header of the C library tells whether it is glibc; the test below
// would find nothing defined without one.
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

} // namespace Platform
