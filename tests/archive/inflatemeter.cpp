/*
 * Keeps one process-wide atomic total, which the Linux inflate() wrapper raises and the meter's
 * functions read or clear.
 */
#include "tests/archive/inflatemeter.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> Inflated{0};
}

#if defined(__linux__)

#include <dlfcn.h>
#include <zlib.h>

extern "C" int inflate(z_streamp Stream, int Flush)
{
    using TInflate = int (*)(z_streamp, int);
    // RTLD_NEXT searches past this definition; otherwise the wrapper would find and call itself.
    static const auto Real = reinterpret_cast<TInflate>(dlsym(RTLD_NEXT, "inflate"));
    const uInt RoomBefore = Stream->avail_out;
    const int Result = Real(Stream, Flush);
    // avail_out shrinks by what was written: 4096 before and 1000 after adds 3096.
    Inflated += RoomBefore - Stream->avail_out;
    return Result;
}

bool InflateMeter::Counts()
{
    return true;
}

#else

bool InflateMeter::Counts()
{
    return false;
}

#endif

void InflateMeter::Reset()
{
    Inflated = 0;
}

std::uint64_t InflateMeter::BytesInflated()
{
    return Inflated;
}
