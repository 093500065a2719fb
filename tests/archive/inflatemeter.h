#pragma once

#include <cstdint>

// Counts the bytes that zlib inflates in this process. On Linux the test
// program stands in for zlib's inflate() in front of the shared library, so
// libzip's calls pass through it; elsewhere nothing is counted.
namespace InflateMeter {

bool Counts();
void Reset();
std::uint64_t BytesInflated();

} // namespace InflateMeter
