#include "bench/residentpeak.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// The peaks of the stretches before the last one: setting the mark back
// loses them for the kernel.
double EarlierPeak = 0;
bool StretchStarted = false;

double KernelPeakMegabytes()
{
    // VmHWM is the mark that /proc/self/clear_refs sets back.
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind("VmHWM:", 0) == 0)
            return std::stod(Line.substr(6)) / 1024.0; // kilobytes
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return static_cast<double>(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

double PeakResidentMegabytes()
{
    return std::max(EarlierPeak, KernelPeakMegabytes());
}

void StartResidentStretch()
{
    EarlierPeak = PeakResidentMegabytes();
    // "5" sets the peak resident mark to the resident size now (Linux 4.0 on).
    std::ofstream ClearRefs("/proc/self/clear_refs");
    ClearRefs << "5" << std::flush;
    StretchStarted = ClearRefs.good();
}

double StretchPeakResidentMegabytes()
{
    return StretchStarted ? KernelPeakMegabytes() : PeakResidentMegabytes();
}
