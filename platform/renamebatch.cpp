#include "platform/renamebatch.h"

#include "util/pathparts.h"

namespace Platform {

namespace {

// Why a file keeps its name when the plan already tells, if it does.
bool Unplanned(const TRenameCheck& Check, TNotRenamed& NotRenamed)
{
    switch (Check.Problem) {
    case TRenameProblem::None:
        return false;
    case TRenameProblem::NameHoldsSeparator:
        NotRenamed.Reason = TNotRenamedReason::NameHoldsSeparator;
        return true;
    case TRenameProblem::NameFault:
        NotRenamed.Reason = TNotRenamedReason::NameFault;
        NotRenamed.Fault = Check.Fault;
        NotRenamed.Rules = Check.Rules;
        return true;
    case TRenameProblem::NameUnchanged:
        NotRenamed.Reason = TNotRenamedReason::NameUnchanged;
        return true;
    case TRenameProblem::SourceGone:
        NotRenamed.Reason = TNotRenamedReason::SourceGone;
        return true;
    case TRenameProblem::TargetExists:
    case TRenameProblem::TakenByEarlierRow:
        NotRenamed.Reason = TNotRenamedReason::TargetExists;
        return true;
    }
    return false;
}

TNotRenamedReason ReasonOf(TRenameResult Result)
{
    switch (Result) {
    case TRenameResult::TargetExists:
        return TNotRenamedReason::TargetExists;
    case TRenameResult::SourceGone:
        return TNotRenamedReason::SourceGone;
    case TRenameResult::NameNotAllowed:
        return TNotRenamedReason::NameNotAllowed;
    default:
        return TNotRenamedReason::NameRefused;
    }
}

// The folder as it is after the rename, so that later rows meet the new name.
void NoteRenamed(const TRenameRequest& Request, TFolderSource& Folders)
{
    TFolderState& Folder = Folders.Folder(FolderPart(Request.FullPath));
    if (Folder.Presence != TFolderState::TPresence::Listed)
        return;
    Folder.NamesByKey.erase(NameKey(FileNamePart(Request.FullPath), Folder, Folders));
    Folder.NamesByKey.emplace(NameKey(Request.NewFileName, Folder, Folders), Request.NewFileName);
}

} // namespace

TRenameBatchResult RenameFiles(const std::vector<TRenameRequest>& Requests, TFolderSource& Folders,
                               const TRenameFunction& Rename)
{
    Folders.Forget();
    TRenameBatchResult Result;
    Result.Renamed.reserve(Requests.size());
    for (const TRenameRequest& Request : Requests) {
        Result.Renamed.push_back(false);
        TNotRenamed NotRenamed{Request.FileName, Request.NewFileName, TNotRenamedReason::NameRefused, {}};
        if (Unplanned(CheckRename(Request.FullPath, Request.NewFileName, Folders), NotRenamed)) {
            Result.NotRenamed.push_back(std::move(NotRenamed));
            continue;
        }
        const TRenameOutcome Outcome = Rename(Request.FullPath, TargetPath(Request.FullPath, Request.NewFileName));
        if (Outcome.Succeeded()) {
            ++Result.RenameCounter;
            Result.Renamed.back() = true;
            NoteRenamed(Request, Folders);
            continue;
        }
        NotRenamed.Reason = ReasonOf(Outcome.Result);
        NotRenamed.SystemReason = Outcome.SystemReason;
        Result.NotRenamed.push_back(std::move(NotRenamed));
    }
    return Result;
}

TRenameBatchResult RenameFiles(const std::vector<TRenameRequest>& Requests, TFolderSource& Folders)
{
    return RenameFiles(Requests, Folders, [](const std::string& Source, const std::string& Target) {
        return RenameFileNoReplace(Source, Target);
    });
}

} // namespace Platform
