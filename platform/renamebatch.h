#pragma once

#include "platform/renamefile.h"
#include "util/renameplan.h"
#include "util/renamereport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

// One checked row of the list, as the rename needs it.
struct TRenameRequest {
    std::string FileName; // the row's caption, for the report
    std::string FullPath;
    std::string NewFileName;
};

struct TRenameBatchResult {
    std::int32_t RenameCounter = 0;
    std::vector<TNotRenamed> NotRenamed; // in the order of the requests
    std::vector<bool> Renamed;           // one for each request, in their order
};

using TRenameFunction = std::function<TRenameOutcome(const std::string& Source, const std::string& Target)>;

// Renames each file, in the order given, to its new name in its own folder.
// The folders are read anew first; a name that its drive does not allow, that
// holds a folder separator or that is the file's own is not applied, nor is
// one that a file in the folder (or one renamed before it in this run)
// already has. Every other rename is left to the file system, which refuses a
// file that appeared since. Each file that keeps its name is reported with
// the reason.
TRenameBatchResult RenameFiles(const std::vector<TRenameRequest>& Requests, TFolderSource& Folders,
                               const TRenameFunction& Rename);
TRenameBatchResult RenameFiles(const std::vector<TRenameRequest>& Requests, TFolderSource& Folders);

} // namespace Platform
