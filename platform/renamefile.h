#pragma once

#include <string>

namespace Platform {

enum class TRenameResult {
    Renamed,
    TargetExists, // a file or folder of the new name is already there
    SourceGone,   // the file to rename is no longer there
    Refused,      // the system refused the name or the move; see SystemReason
};

struct TRenameOutcome {
    TRenameResult Result = TRenameResult::Refused;
    std::string SystemReason; // the system's own words, for Refused

    bool Succeeded() const { return Result == TRenameResult::Renamed; }
};

// Renames a file without ever replacing an existing one, atomically: a file
// that appears at the target at any moment before the call is left alone.
// A folder at the source path is not renamed (Refused).
TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path);

} // namespace Platform
