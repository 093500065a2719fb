/*
 * Takes a list of renames through one at a time, each judged against the folders as the renames
 * before it left them. For each file the plan check comes first, then the comparison with the file
 * once read, then the rename function; the first of these to object gives the reason in the
 * report. A success is written back into the shared folder source, which the next file's plan
 * check is given. Two switches turn the plan's problems and the rename's results into the one set
 * of reasons that the report uses.
 */
#include "platform/renamebatch.h"

#include "platform/filesystem.h"
#include "util/pathparts.h"

#include <optional>
#include <utility>

namespace Platform {

namespace {

// Why a file keeps its name when the plan already tells, if it does.
bool Unplanned(const TRenameCheck& Check, TNotRenamed& NotRenamed)
{
    // There is no default, so a compiler that checks switches can point out an enumerator without
    // a case. Such a value would reach the last return and the file would go on towards its
    // rename.
    switch (Check.Problem) {
    case TRenameProblem::None:
        return false;
    case TRenameProblem::NameHoldsSeparator:
        NotRenamed.Reason = TNotRenamedReason::NameHoldsSeparator;
        return true;
    // The one problem that needs more than a reason: the report also gets the fault and the rules
    // it was judged by.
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
    // Renamed is listed only to complete the switch, as the caller asks for a reason only after
    // Succeeded() was false.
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
    // No identity to be had now counts as gone, whatever kept it from being read.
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
    // Erase before adding: where both names have the same key, as a.txt and A.txt do if case is
    // ignored, the other order would drop the file from the listing. Erasing also frees the old
    // name: after a.txt becomes b.txt, a later row may take a.txt.
    Folder.NamesByKey.erase(NameKey(FileNamePart(Request.FullPath), Folder, Folders));
    Folder.NamesByKey.emplace(NameKey(Request.NewFileName, Folder, Folders), Request.NewFileName);
}

} // namespace

TRenameBatchResult RenameFiles(std::vector<TRenameRequest> Requests, TFolderSource& Folders,
                               const TRenameFunction& Rename, const TRenameCourse& Course)
{
    // Once for the whole batch; from here on NoteRenamed keeps listed folders up to date.
    Folders.Forget();
    TRenameBatchResult Result;
    Result.Renamed.reserve(Requests.size());
    // Room for every file: growing the list as files fail would hold the
    // old list and the new one side by side, tens of megabytes for 100,000
    // files. Room no file takes costs no memory.
    Result.NotRenamed.reserve(Requests.size());
    for (TRenameRequest& Request : Requests) {
        // A file done with leaves its texts to the report or frees them, so
        // that a batch of 100,000 does not hold them twice.
        struct TFileOver {
            const TRenameCourse& Course;
            TRenameRequest& Request;
            ~TFileOver()
            {
                // Runs at every continue and also when something below throws, so each file begun
                // is also done. FileDone must not throw: an exception leaving a destructor ends
                // the program.
                Request = {};
                if (Course.FileDone)
                    Course.FileDone();
            }
        } Over{Course, Request};
        if (Course.FileBegun)
            Course.FileBegun(Request.FileName);
        // Added before any way out of the turn, so that the entries stay in step with the
        // requests. If the second of three files fails, Renamed is true, false, true,
        // RenameCounter is 2 and NotRenamed holds one line.
        Result.Renamed.push_back(false);
        TNotRenamed NotRenamed{{}, {}, TNotRenamedReason::Refused, {}};
        auto Report = [&] {
            // Moves the texts out, so it may run only once in a turn and after the last use of
            // both names.
            NotRenamed.FileName = std::move(Request.FileName);
            NotRenamed.NewFileName = std::move(Request.NewFileName);
            Result.NotRenamed.push_back(std::move(NotRenamed));
        };
        // A stop does not leave the loop: the remaining files each still get their report line and
        // both callbacks.
        if (Course.Stop.stop_requested()) {
            NotRenamed.Reason = TNotRenamedReason::Canceled;
            Report();
            continue;
        }
        if (Unplanned(CheckRename(Request.FullPath, Request.NewFileName, Folders), NotRenamed)) {
            Report();
            continue;
        }
        if (const std::optional<TNotRenamedReason> Changed = NoLongerTheFileRead(Request)) {
            NotRenamed.Reason = *Changed;
            Report();
            continue;
        }
        // The listing may be older than the disk, so the function passed in must itself refuse a
        // target that exists.
        const TRenameOutcome Outcome = Rename(Request.FullPath, TargetPath(Request.FullPath, Request.NewFileName));
        if (Outcome.Succeeded()) {
            ++Result.RenameCounter;
            Result.Renamed.back() = true;
            NoteRenamed(Request, Folders);
            continue;
        }
        NotRenamed.Reason = ReasonOf(Outcome.Result);
        NotRenamed.SystemReason = Outcome.SystemReason;
        Report();
    }
    return Result;
}

TRenameBatchResult RenameFiles(std::vector<TRenameRequest> Requests, TFolderSource& Folders,
                               const TRenameCourse& Course)
{
    // The lambda picks the overload without a placeholder record; the bare name of an overloaded
    // function would not convert to TRenameFunction.
    return RenameFiles(
        std::move(Requests), Folders,
        [](const std::string& Source, const std::string& Target) { return RenameFileNoReplace(Source, Target); },
        Course);
}

} // namespace Platform
