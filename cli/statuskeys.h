#pragma once

#include "util/renameplan.h"
#include "util/renamereport.h"

#include <string_view>
#include <vector>

// What a problem found before renaming means for the rename.
enum class TProblemEffect {
    None,      // there is no problem
    Stops,     // the file keeps its name
    Unchanged, // there is nothing to do: the file already has the name
};

struct TProblemKey {
    std::string_view Key; // for scripts: stable, lower case, words joined by "_"
    TProblemEffect Effect;
};

// The key of every problem and of every reason a file kept its name. Each is
// one switch over all values, without a default: a value added later makes
// the compiler warn here until it has its key.
TProblemKey ProblemKeyOf(TRenameProblem Problem);
std::string_view ReasonKeyOf(TNotRenamedReason Reason);

// The keys of what a mark tells besides a problem, which leaves the rename
// to go ahead (TRenameNotice flags), in a fixed order.
std::vector<std::string_view> NoticeKeysOf(unsigned Notices);
