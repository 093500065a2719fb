/*
 * Checks one row's rename against what the folder source knows, going from the name alone to the
 * folder and then to its files, and stops at the first problem, so the order of the tests decides
 * which problem the user sees. Names are compared through NameKey for the source, the target and
 * the group key alike, so one rule on letter case holds throughout. A row that passes leaves with
 * its group key set.
 */
#include "util/renameplan.h"

#include "util/pathparts.h"

std::string NameKey(std::string_view Name, const TFolderState& Folder, const TFolderSource& Folders)
{
    return Folder.IgnoresCase ? Folders.UpperCased(Name) : std::string(Name);
}

namespace {

// What keeps a name from its drive before any file is looked at.
TRenameProblem NameProblem(std::string_view FullPath, std::string_view NewFileName, const TFolderState& Folder,
                           TRenameCheck& Check)
{
    // A fault comes before an unchanged name, so a file that already bears a faulty name is told
    // of the fault.
    if (TNameFault Fault = NameFaultOf(NewFileName, Folder.Rules.WindowsNames)) {
        Check.Fault = std::move(Fault);
        Check.Rules = Folder.Rules;
        return TRenameProblem::NameFault;
    }
    if (NewFileName == FileNamePart(FullPath))
        return TRenameProblem::NameUnchanged;
    // A name of exactly the maximum length passes: with a maximum of 255, 255 fits and 256 does
    // not.
    if (const std::size_t Length = NameLength(NewFileName, Folder.Rules); Length > Folder.Rules.MaxNameLength) {
        Check.Rules = Folder.Rules;
        Check.Length = Length;
        return TRenameProblem::NameTooLong;
    }
    if (!PathFitsSystem(TargetPath(FullPath, NewFileName)))
        return TRenameProblem::PathTooLong;
    return TRenameProblem::None;
}

} // namespace

TRenameCheck CheckRename(std::string_view FullPath, std::string_view NewFileName, TFolderSource& Folders,
                         std::string* GroupKey, const std::optional<TFileIdentity>& ReadAs)
{
    // Cleared up front so that each early return leaves it empty, even when the caller hands in a
    // used string.
    if (GroupKey)
        GroupKey->clear();
    TRenameCheck Check;
    if (HoldsDirectorySeparator(NewFileName)) {
        Check.Problem = TRenameProblem::NameHoldsSeparator;
        return Check;
    }
    const std::string FolderPath = FolderPart(FullPath);
    const TFolderState& Folder = Folders.Folder(FolderPath);
    Check.Problem = NameProblem(FullPath, NewFileName, Folder, Check);
    if (Check.Problem != TRenameProblem::None)
        return Check;
    if (Folder.Presence == TFolderState::TPresence::Missing) {
        Check.Problem = TRenameProblem::SourceGone;
        return Check;
    }
    switch (Folder.Writing) {
    case TFolderState::TWriting::Allowed:
        break;
    case TFolderState::TWriting::ReadOnlyDrive:
        Check.Problem = TRenameProblem::FolderReadOnly;
        return Check;
    case TFolderState::TWriting::NoPermission:
        Check.Problem = TRenameProblem::FolderNoPermission;
        return Check;
    }
    const std::string SourceName = FileNamePart(FullPath);
    std::string TargetKey = NameKey(NewFileName, Folder, Folders);
    // An Unlisted folder skips these tests: with no names to look in, neither a lost source nor a
    // taken target can be told, and the row passes.
    if (Folder.Presence == TFolderState::TPresence::Listed) {
        const std::string SourceKey = NameKey(SourceName, Folder, Folders);
        if (!Folder.NamesByKey.contains(SourceKey)) {
            Check.Problem = TRenameProblem::SourceGone;
            return Check;
        }
        if (ReadAs) {
            const std::optional<TFileIdentity> Now = Folders.IdentityOf(std::string(FullPath));
            if (!Now) {
                Check.Problem = TRenameProblem::SourceGone;
                return Check;
            }
            if (*Now != *ReadAs) {
                Check.Problem = TRenameProblem::SourceChanged;
                return Check;
            }
        }
        // Where case does not count, the file itself answers to a new name
        // that changes only its letter case; that is no other file.
        const auto Existing = Folder.NamesByKey.find(TargetKey);
        // Renaming Song.mp3 to song.mp3 where case is ignored gives SONG.MP3 for both keys, so the
        // entry found is the file itself. Where case counts the keys differ, and an existing
        // song.mp3 blocks the rename.
        if (Existing != Folder.NamesByKey.end() && TargetKey != SourceKey) {
            Check.Problem = TRenameProblem::TargetExists;
            Check.ExistingName = Existing->second;
            return Check;
        }
    }
    if (Folder.Rules.LeadingDotHides && NewFileName.starts_with('.'))
        Check.Notices |= NameHidesFile;
    // The NUL marks where the folder ends; without it the strings "ab" with "c" and "a" with "bc"
    // would run together into one key.
    if (GroupKey) {
        *GroupKey = FolderPath;
        *GroupKey += '\0';
        *GroupKey += TargetKey;
    }
    return Check;
}
