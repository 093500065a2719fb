#pragma once

#include <unistd.h>

#include <fstream>

// The memory the process holds resident now, as the kernel counts it.
inline long ResidentKilobytes()
{
    std::ifstream Statm("/proc/self/statm");
    long Size = 0;
    long Resident = 0;
    Statm >> Size >> Resident;
    return Resident * (sysconf(_SC_PAGESIZE) / 1024);
}
