#pragma once

#include <string>

namespace Platform {

enum class TRenameResult {
    Renamed,
    TargetExists,   // a file or folder of the new name is already there
    SourceGone,     // the file to rename is no longer there
    NameNotAllowed, // the file system does not allow the new name; see SystemReason
    Refused,        // the system refused the move; see SystemReason
};

struct TRenameOutcome {
    TRenameResult Result = TRenameResult::Refused;
    std::string SystemReason; // the system's own words, for NameNotAllowed and Refused

    bool Succeeded() const { return Result == TRenameResult::Renamed; }
};

// Renames a file without ever replacing an existing one: a file that appears
// at the target at any moment before the call is left alone. The file gets
// exactly the target's name or keeps its own; a path holding a NUL is
// refused. A folder at the source path is not renamed (Refused). Where the
// file system ignores case, a change of letter case alone renames.
TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path);

} // namespace Platform
