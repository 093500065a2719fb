#pragma once

#include <string>

namespace Platform {

class TPlaceholderRecord;

// Why a rename went as it did: one value for each cause the user can act on.
enum class TRenameResult {
    Renamed,
    TargetExists,   // a file or folder of the new name is already there
    SourceGone,     // the file to rename is no longer there
    FolderReadOnly, // the folder is on a drive mounted read-only or write-protected
    NoPermission,   // the user may not change names in that folder, or that file
    FileInUse,      // another program holds the file
    DriveFull,      // the drive has no room for the new name
    NameTooLong,    // the new name is longer than the drive allows for a name
    PathTooLong,    // the whole path is longer than the system allows
    NameNotAllowed, // the file system does not allow the new name; see SystemReason
    Refused,        // anything else; SystemReason holds the system's own words
};

struct TRenameOutcome {
    TRenameResult Result = TRenameResult::Refused;
    // The system's own words for every refusal it made (empty for Renamed,
    // TargetExists and SourceGone); the only account of Refused.
    std::string SystemReason;

    bool Succeeded() const { return Result == TRenameResult::Renamed; }
};

// Renames a file without ever replacing an existing one: a file that appears
// at the target at any moment before the call is left alone. The file gets
// exactly the target's name or keeps its own; a path holding a NUL is
// refused. A folder at the source path is not renamed (Refused). Where the
// file system ignores case, a change of letter case alone renames: the file
// passes through a visible name of its own that tells what is under way (see
// PassingName). Where the drive offers neither a rename that refuses to
// replace nor hard links, a placeholder holds the new name for a moment; the
// record, when given, notes it (see TPlaceholderRecord).
TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path);
TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                   TPlaceholderRecord& Record);

} // namespace Platform
