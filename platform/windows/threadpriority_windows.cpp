#include "platform/threadpriority.h"

#include <windows.h>

namespace Platform {

// Windows sets a thread's priority relative to its process's class already.
void LowerThisThreadPriority() noexcept
{
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace Platform
