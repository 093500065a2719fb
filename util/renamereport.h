#pragma once

#include "util/filenamerules.h"
#include "util/renameplan.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// What the rename tells the user. Lines break with CR LF.

inline constexpr std::string_view RenameDialogTitle = "VorskRenamer";

std::string RenameCountMessage(int RenameCounter);
std::string NothingCheckedMessage();

// Why a checked file kept its name.
enum class TNotRenamedReason {
    TargetExists,
    NameHoldsSeparator,
    SourceGone,
    SourceChanged,  // another file lies at its path than the one read
    FolderReadOnly, // the folder's drive is read-only
    NoPermission,   // the user may not rename it there
    FileInUse,      // another program holds it
    DriveFull,      // no room for the new name
    NameTooLong,    // the new name is longer than its drive allows
    PathTooLong,    // the path with the new name is longer than the system allows
    NameNotAllowed, // the drive does not allow a character of the name; SystemReason says more
    NameFault,      // the name breaks a rule of its drive (Fault, Rules)
    NameUnchanged,  // the new name is already the file's name
    Refused,        // anything else; SystemReason holds the system's own words
    Canceled,       // the batch was cancelled before this file
};

struct TNotRenamed {
    std::string FileName;     // the file as the list shows it
    std::string NewFileName;  // the name it was to get
    TNotRenamedReason Reason;
    std::string SystemReason; // the system's words, for NameNotAllowed and Refused
    TNameFault Fault = {};    // for NameFault
    TNamingRules Rules = {};  // for NameFault
};

// One line for each checked file that was not renamed, in plain words; empty
// when every checked file was renamed. Control characters in names show as
// their control pictures. Past MostLines files, one last line says how many
// more there are.
std::string NotRenamedDetails(const std::vector<TNotRenamed>& Files,
                              std::size_t MostLines = std::numeric_limits<std::size_t>::max());
// How many files the rename dialog names at most: a text of 100,000 lines
// keeps the window from answering for a second while the dialog takes it
// in, and for many more while it lays the lines out; the rows themselves
// stay in the list, each with its own mark.
inline constexpr std::size_t DialogNotRenamedLines = 500;
// The line of one such file, without a line break.
std::string NotRenamedLine(const TNotRenamed& File);

// What a row shows before Rename: why its rename cannot go ahead, then what
// the user should know though it can; empty when there is nothing to say.
std::string RenameMarkText(const TRenameCheck& Check);

// How a row's mark looks: a warning where the rename cannot go ahead or
// would hide the file, an information where nothing is lost.
enum class TMarkSeverity { None, Information, Warning };
TMarkSeverity MarkSeverity(const TRenameCheck& Check);
