#pragma once

#include "cli/inputfiles.h"
#include "util/filelistrow.h"
#include "util/renameplan.h"
#include "util/renamereport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TRunKind {
    DryRun, // nothing is touched
    Apply,  // the packages are renamed
    Revert, // the files a recorded run renamed get their names back
};

// What became of one package of a run: the mark its row would carry in the
// window before Rename (every row ticked), and what renaming did.
struct TPackageReport {
    TRenameCheck Check;
    bool Attempted = false; // the run renamed, so Renamed or NotRenamed tells
    bool Renamed = false;
    std::optional<TNotRenamed> NotRenamed;
};

struct TRunReport {
    TRunKind Kind = TRunKind::DryRun;
    std::string Version;
    std::string WorkingFolder;
    // The packages in the order given: the rows the window would show for
    // them, and beside each row what became of it.
    std::vector<TFileListRow> Rows;
    std::vector<TPackageReport> Packages;
    std::vector<std::string> OtherFiles;    // the files that are no song packages, in the order given
    std::vector<TPathProblem> PathProblems; // PATHs that gave no files
};

// Where a package stands: before renaming in a dry run, after it otherwise.
enum class TPackageState { Ready, Blocked, Unchanged, Renamed, NotRenamed };

// Ready, Blocked or Unchanged, as the check before renaming tells.
TPackageState StateBeforeRenaming(const TRenameCheck& Check);
TPackageState StateOf(const TPackageReport& Package);
// "ready", "blocked", "unchanged", "renamed", "not_renamed".
std::string_view StateKey(TPackageState State);

struct TRunCounts {
    int Packages = 0;
    int Ready = 0;
    int Blocked = 0;
    int Unchanged = 0;
    int Renamed = 0;
    int NotRenamed = 0;
};

TRunCounts CountsOf(const TRunReport& Report);

// 0 when every package can go ahead, was renamed or already has its name; 1
// when some package cannot or was not renamed, or a PATH gave no files.
int ExitStatusOf(const TRunReport& Report);
