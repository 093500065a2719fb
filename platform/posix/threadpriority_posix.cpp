#include "platform/threadpriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

namespace {

// Enough for the scheduler to give the window's thread a core at once when it
// wakes; any user may lower a thread of its own this far.
constexpr int BackgroundNiceness = 10;

} // namespace

void LowerThisThreadPriority() noexcept
{
#ifdef __linux__
    // Linux keeps a niceness per thread; its thread id names this one only.
    const auto Thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, Thread, BackgroundNiceness);
#endif
}

} // namespace Platform
