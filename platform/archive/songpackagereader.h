#pragma once

#include "songinfo.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Platform {

class TScratchFolder;

// Real descriptions are a few kilobytes; anything past this is hostile.
inline constexpr std::size_t MaxInfoFileBytes = 16u * 1024u * 1024u;

inline constexpr const char* InfoFileName = "info.dat";

// Reads one song package: extracts its top-level info.dat into the scratch
// folder under that fixed name, loads and deletes it, and scans it.
// Returns nothing when the file is no readable song package (skipped
// silently). Throws TFileError when the scratch folder cannot be made or the
// extracted file cannot be loaded.
std::optional<TSongInfo> ReadSongPackage(const std::string& FileName, TScratchFolder& Scratch);

} // namespace Platform
