#pragma once

#include "platform/songpackage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class TScratchFolder;

// Real descriptions are a few kilobytes; anything past this is hostile.
inline constexpr std::size_t MaxInfoFileBytes = 16u * 1024u * 1024u;

inline constexpr const char* InfoFileName = "info.dat";

// Reads one song package: extracts its top-level info.dat into the scratch
// folder under ScratchFileName, loads and deletes it, and scans it. The
// identity is that of the file held open while it was read.
// Returns nothing when the file is no readable song package (skipped
// silently). Throws TFileError when the scratch folder cannot be made, the
// scratch file cannot be written (a full drive) or loaded, or the package's
// path is longer than the system allows. Packages may be read on several
// threads at once through one scratch folder, each thread with a name of its
// own, but a folder for each (TScratchFolderSet) reads faster.
std::optional<TSongPackage> ReadSongPackage(const std::string& FileName, TScratchFolder& Scratch,
                                            std::string_view ScratchFileName = InfoFileName);

// Reads one song package straight into memory, with the same rules and the
// same bound as ReadSongPackage but no scratch file: the values are the same.
// Returns nothing when the file is no readable song package.
std::optional<TSongPackage> ReadSongPackageInMemory(const std::string& FileName);

} // namespace Platform
