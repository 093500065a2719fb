#pragma once

#include "renamefile.h"

#include <string>

namespace Platform {

// The rename for file systems that take no RENAME_NOREPLACE: a second name is
// linked to the file and the old name removed. link() fails on an existing
// target just as atomically, so nothing is ever replaced.
TRenameOutcome LinkRenameNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path);

} // namespace Platform
