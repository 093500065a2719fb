#pragma once

#include "util/renameplan.h"
#include "util/renamereport.h"

#include <string_view>

// What a problem found before renaming means for the rename.
enum class TProblemEffect {
    None,      // there is no problem
    Stops,     // the file keeps its name
    Unchanged, // there is nothing to do: the file already has the name
    Warns,     // the rename goes ahead, and the user is told what comes of it
    Informs,   // the rename goes ahead, with a note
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
