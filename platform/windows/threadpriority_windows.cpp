#include "platform/threadpriority.h"

#include <windows.h>

namespace Platform {

void LowerThisThreadPriority() noexcept
{
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace Platform
