#pragma once

#include "util/fileidentity.h"
#include "util/filenamerules.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// What a rename finds in one folder.
struct TFolderState {
    enum class TPresence {
        Missing,  // no folder at that path
        Unlisted, // a folder whose names could not be read
        Listed,
    };
    TPresence Presence = TPresence::Missing;
    // Whether this program can change the names in the folder.
    enum class TWriting {
        Allowed,
        ReadOnlyDrive, // the drive is mounted read-only, or write-protected
        NoPermission,  // the folder's permissions keep this user out
    };
    TWriting Writing = TWriting::Allowed;
    TNamingRules Rules;
    // Names that differ only in letter case are one name here: the drive
    // ignores case, or Windows, which reads it, cannot tell them apart.
    bool IgnoresCase = false;
    // The folder's names by their key (see NameKey), each as the folder holds it.
    std::unordered_map<std::string, std::string> NamesByKey;
};

// Where the plan learns about folders. The platform layer reads them from the
// disk once and keeps them until told to forget.
class TFolderSource {
public:
    virtual ~TFolderSource() = default;
    // The folder as last read; read now when it has not been since Forget.
    virtual TFolderState& Folder(const std::string& Utf8Folder) = 0;
    virtual void Forget() = 0;
    // Name upper-cased the way a drive that ignores case compares names.
    virtual std::string UpperCased(std::string_view Name) const = 0;
    // The file at the path as it is now; nothing when none is there.
    virtual std::optional<TFileIdentity> IdentityOf(const std::string& Path) = 0;
};

// The key under which Folder files Name: the name itself, or its upper-cased
// form where the folder ignores case.
std::string NameKey(std::string_view Name, const TFolderState& Folder, const TFolderSource& Folders);

// Whether a row's rename can go ahead, and if not, why.
enum class TRenameProblem {
    None,
    NameHoldsSeparator, // "/" or "\"
    NameFault,          // a character or ending that no name on that drive may have
    NameUnchanged,      // the new name is the file's current name
    NameTooLong,        // longer than the folder's drive holds a name
    PathTooLong,        // the new path is longer than the system takes
    FolderReadOnly,     // the folder's drive is read-only
    FolderNoPermission, // this user may not change names in the folder
    SourceGone,         // the file is no longer in its folder
    SourceChanged,      // another file lies at its path than the one read
    TargetExists,       // a file of the new name is already in the folder
    TakenByEarlierRow,  // a ticked row higher in the list proposes the same file
};

// What a row's mark says besides a problem: these leave the rename to go ahead.
enum TRenameNotice : unsigned {
    NoNotice = 0,
    NameHidesFile = 1u << 0,  // the new name begins with "." where that hides the file
    SongNameEmpty = 1u << 1,  // the name lacks the song's name
    SongAuthorEmpty = 1u << 2, // the name lacks the song's author
};

struct TRenameCheck {
    TRenameProblem Problem = TRenameProblem::None;
    unsigned Notices = NoNotice; // TRenameNotice flags
    TNameFault Fault;          // for NameFault
    TNamingRules Rules;        // for NameFault and NameTooLong: the rules of the folder's drive
    std::string ExistingName;  // for TargetExists: the name in the folder
    std::size_t Length = 0;    // for NameTooLong: the name's length as the drive counts it

    bool operator==(const TRenameCheck&) const = default;
};

// The check of one row on its own, before other rows are looked at. GroupKey
// receives the key that rows proposing the same file share; it is left empty
// for a row that cannot go ahead. The notices of the name itself are set
// (NameHidesFile); those of the row's fields are the caller's. With the
// identity of the file as it was read, a file now at the path that is
// another one is told.
TRenameCheck CheckRename(std::string_view FullPath, std::string_view NewFileName, TFolderSource& Folders,
                         std::string* GroupKey = nullptr, const std::optional<TFileIdentity>& ReadAs = std::nullopt);
