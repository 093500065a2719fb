#include "platform/threadpriority.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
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
    // A niceness alone does not give the core back when the window wakes: the
    // scheduler lets the running thread finish its slice first, up to a tick
    // (4 ms). Qt's raster engine hands a tall fill to its own pool threads
    // and waits for them, several times a frame, so every one of those waits
    // paid a tick while the workers held both cores. A thread of the idle
    // class yields its core at once to any other that wakes.
    sched_param Parameters{};
    Parameters.sched_priority = 0;
    ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &Parameters);
#endif
}

} // namespace Platform
