/*
 * Gives the text keys under which rename problems, reasons and notices are reported, and tells
 * what each problem means for the rename. The three lookups share no state and do not call each
 * other. The keys are string literals, so the views stay valid as long as the program runs.
 */
#include "cli/statuskeys.h"

TProblemKey ProblemKeyOf(TRenameProblem Problem)
{
    switch (Problem) {
    case TRenameProblem::None:
        return {"none", TProblemEffect::None};
    case TRenameProblem::NameHoldsSeparator:
        return {"name_holds_separator", TProblemEffect::Stops};
    case TRenameProblem::NameFault:
        return {"name_not_allowed", TProblemEffect::Stops};
    // The one problem that does not stop the rename as a fault: StateBeforeRenaming makes it
    // Unchanged rather than Blocked, so the exit status can stay 0.
    case TRenameProblem::NameUnchanged:
        return {"name_unchanged", TProblemEffect::Unchanged};
    case TRenameProblem::NameTooLong:
        return {"name_too_long", TProblemEffect::Stops};
    case TRenameProblem::PathTooLong:
        return {"path_too_long", TProblemEffect::Stops};
    case TRenameProblem::FolderReadOnly:
        return {"folder_read_only", TProblemEffect::Stops};
    case TRenameProblem::FolderNoPermission:
        return {"no_permission", TProblemEffect::Stops};
    case TRenameProblem::SourceGone:
        return {"file_gone", TProblemEffect::Stops};
    case TRenameProblem::SourceChanged:
        return {"file_changed", TProblemEffect::Stops};
    case TRenameProblem::TargetExists:
        return {"target_exists", TProblemEffect::Stops};
    case TRenameProblem::TakenByEarlierRow:
        return {"taken_by_earlier_package", TProblemEffect::Stops};
    }
    // For a value that no case names. Stops is the cautious answer, as the package then counts as
    // Blocked and not as Ready.
    return {"unknown", TProblemEffect::Stops};
}

// A cause that can show up before and during renaming has the same key here as in ProblemKeyOf,
// such as "file_gone" for SourceGone, so a changed key has to change in both.
std::string_view ReasonKeyOf(TNotRenamedReason Reason)
{
    switch (Reason) {
    case TNotRenamedReason::TargetExists:
        return "target_exists";
    case TNotRenamedReason::NameHoldsSeparator:
        return "name_holds_separator";
    case TNotRenamedReason::SourceGone:
        return "file_gone";
    case TNotRenamedReason::SourceChanged:
        return "file_changed";
    case TNotRenamedReason::FolderReadOnly:
        return "folder_read_only";
    case TNotRenamedReason::NoPermission:
        return "no_permission";
    case TNotRenamedReason::FileInUse:
        return "file_in_use";
    case TNotRenamedReason::DriveFull:
        return "drive_full";
    case TNotRenamedReason::NameTooLong:
        return "name_too_long";
    case TNotRenamedReason::PathTooLong:
        return "path_too_long";
    case TNotRenamedReason::Refused:
        return "refused";
    case TNotRenamedReason::Canceled:
        return "canceled";
    // The key differs from the enumerator's name because "name_not_allowed" belongs to NameFault.
    case TNotRenamedReason::NameNotAllowed:
        return "name_refused_by_drive";
    case TNotRenamedReason::NameFault:
        return "name_not_allowed";
    case TNotRenamedReason::NameUnchanged:
        return "name_unchanged";
    }
    return "unknown";
}

std::vector<std::string_view> NoticeKeysOf(unsigned Notices)
{
    // Each flag is tested by itself, so several keys can come out, in the order of the tests.
    // SongNameEmpty with SongAuthorEmpty gives two keys, 0 gives an empty list, and bits not
    // tested here are ignored.
    std::vector<std::string_view> Keys;
    if (Notices & NameHidesFile)
        Keys.push_back("name_hides_file");
    if (Notices & SongNameEmpty)
        Keys.push_back("song_name_empty");
    if (Notices & SongAuthorEmpty)
        Keys.push_back("song_author_empty");
    return Keys;
}
