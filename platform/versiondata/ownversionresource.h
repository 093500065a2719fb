#pragma once

#include <cstdint>
#include <span>

// The running program's own version resource as VS_VERSIONINFO bytes; empty
// when it has none. On Windows it is the executable's resource; elsewhere the
// build keeps the same bytes in the program. The bytes live as long as the
// program.
std::span<const std::uint8_t> OwnVersionResource();
