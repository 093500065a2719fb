#include "platform/threadpriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

void LowerThisThreadPriority() noexcept
{
#ifdef __linux__
    // Linux keeps a niceness per thread and names each by its thread id; the
    // program's own is its first thread's, whose id is the process id.
    errno = 0;
    const int ProgramNiceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    if (ProgramNiceness == -1 && errno != 0)
        return;
    const auto Thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, Thread, BackgroundNiceness(ProgramNiceness));
#endif
}

} // namespace Platform
