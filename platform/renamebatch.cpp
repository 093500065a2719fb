#include "platform/renamebatch.h"

#include "platform/filesystem.h"
#include "util/pathparts.h"

#include <optional>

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
    case TRenameProblem::NameTooLong:
        NotRenamed.Reason = TNotRenamedReason::NameTooLong;
        return true;
    case TRenameProblem::PathTooLong:
        NotRenamed.Reason = TNotRenamedReason::PathTooLong;
        return true;
    case TRenameProblem::FolderReadOnly:
        NotRenamed.Reason = TNotRenamedReason::FolderReadOnly;
        return true;
    case TRenameProblem::FolderNoPermission:
        NotRenamed.Reason = TNotRenamedReason::NoPermission;
        return true;
    case TRenameProblem::SourceGone:
        NotRenamed.Reason = TNotRenamedReason::SourceGone;
        return true;
    case TRenameProblem::SourceChanged:
        NotRenamed.Reason = TNotRenamedReason::SourceChanged;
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
    case TRenameResult::FolderReadOnly:
        return TNotRenamedReason::FolderReadOnly;
    case TRenameResult::NoPermission:
        return TNotRenamedReason::NoPermission;
    case TRenameResult::FileInUse:
        return TNotRenamedReason::FileInUse;
    case TRenameResult::DriveFull:
        return TNotRenamedReason::DriveFull;
    case TRenameResult::NameTooLong:
        return TNotRenamedReason::NameTooLong;
    case TRenameResult::PathTooLong:
        return TNotRenamedReason::PathTooLong;
    case TRenameResult::NameNotAllowed:
        return TNotRenamedReason::NameNotAllowed;
    case TRenameResult::Renamed:
    case TRenameResult::Refused:
        break;
    }
    return TNotRenamedReason::Refused;
}

// Whether the file at the request's path is still the one read; a file that
// has gone is told as such.
std::optional<TNotRenamedReason> NoLongerTheFileRead(const TRenameRequest& Request)
{
    if (!Request.Identity)
        return std::nullopt;
    const std::optional<TFileIdentity> Now = FileIdentityOf(Request.FullPath);
    if (!Now)
        return TNotRenamedReason::SourceGone;
    if (*Now != *Request.Identity)
        return TNotRenamedReason::SourceChanged;
    return std::nullopt;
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
                               const TRenameFunction& Rename, const TRenameCourse& Course)
{
    Folders.Forget();
    TRenameBatchResult Result;
    Result.Renamed.reserve(Requests.size());
    for (const TRenameRequest& Request : Requests) {
        struct TFileOver {
            const TRenameCourse& Course;
            ~TFileOver()
            {
                if (Course.FileDone)
                    Course.FileDone();
            }
        } Over{Course};
        Result.Renamed.push_back(false);
        TNotRenamed NotRenamed{Request.FileName, Request.NewFileName, TNotRenamedReason::Refused, {}};
        if (Course.Stop.stop_requested()) {
            NotRenamed.Reason = TNotRenamedReason::Canceled;
            Result.NotRenamed.push_back(std::move(NotRenamed));
            continue;
        }
        if (Unplanned(CheckRename(Request.FullPath, Request.NewFileName, Folders), NotRenamed)) {
            Result.NotRenamed.push_back(std::move(NotRenamed));
            continue;
        }
        if (const std::optional<TNotRenamedReason> Changed = NoLongerTheFileRead(Request)) {
            NotRenamed.Reason = *Changed;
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

TRenameBatchResult RenameFiles(const std::vector<TRenameRequest>& Requests, TFolderSource& Folders,
                               const TRenameCourse& Course)
{
    return RenameFiles(
        Requests, Folders,
        [](const std::string& Source, const std::string& Target) { return RenameFileNoReplace(Source, Target); },
        Course);
}

} // namespace Platform
