#pragma once

#include "util/filenamerules.h"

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
    SourceGone,         // the file is no longer in its folder
    TargetExists,       // a file of the new name is already in the folder
    TakenByEarlierRow,  // a row higher in the list proposes the same file
};

struct TRenameCheck {
    TRenameProblem Problem = TRenameProblem::None;
    TNameFault Fault;          // for NameFault
    TNamingRules Rules;        // for NameFault: the rules of the folder's drive
    std::string ExistingName;  // for TargetExists: the name in the folder

    bool operator==(const TRenameCheck&) const = default;
};

// The check of one row on its own, before other rows are looked at. GroupKey
// receives the key that rows proposing the same file share; it is left empty
// for a row that cannot go ahead.
TRenameCheck CheckRename(std::string_view FullPath, std::string_view NewFileName, TFolderSource& Folders,
                         std::string* GroupKey = nullptr);
