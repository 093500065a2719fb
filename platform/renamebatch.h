#pragma once

#include "platform/renamefile.h"
#include "util/fileidentity.h"
#include "util/renameplan.h"
#include "util/renamereport.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// One checked row of the list, as the rename needs it.
struct TRenameRequest {
    std::string FileName; // the row's caption, for the report
    std::string FullPath;
    std::string NewFileName;
    // The file as it was read (FileIdentityOf); when given, a file at
    // FullPath that is no longer that one keeps its name.
    std::optional<TFileIdentity> Identity = std::nullopt;
};

struct TRenameBatchResult {
    std::int32_t RenameCounter = 0;
    std::vector<TNotRenamed> NotRenamed; // in the order of the requests
    std::vector<bool> Renamed;           // one for each request, in their order
};

using TRenameFunction = std::function<TRenameOutcome(const std::string& Source, const std::string& Target)>;

// How a batch runs on a worker: a stop asked for leaves every file after the
// one under way untouched, each reported as not renamed; FileDone is called
// once a file is over, renamed or not.
struct TRenameCourse {
    std::stop_token Stop;
    std::function<void()> FileDone;
    // Called with each file's name as its turn comes, before anything else.
    std::function<void(const std::string& FileName)> FileBegun;
};

// Renames each file, in the order given, to its new name in its own folder.
// The folders are read anew first; a name that its drive does not allow, that
// holds a folder separator or that is the file's own is not applied, nor is
// one that a file in the folder (or one renamed before it in this run)
// already has. Right before its rename each file is checked to be the one
// read, when the request tells which that was. Every other rename is left to
// the file system, which refuses a file that appeared since. Each file that
// keeps its name is reported with the reason.
// The requests are used up: each file's texts go to its report line or are
// freed as soon as the file is done with.
TRenameBatchResult RenameFiles(std::vector<TRenameRequest> Requests, TFolderSource& Folders,
                               const TRenameFunction& Rename, const TRenameCourse& Course = {});
TRenameBatchResult RenameFiles(std::vector<TRenameRequest> Requests, TFolderSource& Folders,
                               const TRenameCourse& Course = {});

} // namespace Platform
