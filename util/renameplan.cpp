#include "util/renameplan.h"

#include "util/pathparts.h"

std::string NameKey(std::string_view Name, const TFolderState& Folder, const TFolderSource& Folders)
{
    return Folder.IgnoresCase ? Folders.UpperCased(Name) : std::string(Name);
}

TRenameCheck CheckRename(std::string_view FullPath, std::string_view NewFileName, TFolderSource& Folders,
                         std::string* GroupKey)
{
    if (GroupKey)
        GroupKey->clear();
    TRenameCheck Check;
    if (HoldsDirectorySeparator(NewFileName)) {
        Check.Problem = TRenameProblem::NameHoldsSeparator;
        return Check;
    }
    const std::string FolderPath = FolderPart(FullPath);
    const TFolderState& Folder = Folders.Folder(FolderPath);
    if (TNameFault Fault = NameFaultOf(NewFileName, Folder.Rules.WindowsNames)) {
        Check.Problem = TRenameProblem::NameFault;
        Check.Fault = std::move(Fault);
        Check.Rules = Folder.Rules;
        return Check;
    }
    const std::string SourceName = FileNamePart(FullPath);
    if (NewFileName == SourceName) {
        Check.Problem = TRenameProblem::NameUnchanged;
        return Check;
    }
    if (Folder.Presence == TFolderState::TPresence::Missing) {
        Check.Problem = TRenameProblem::SourceGone;
        return Check;
    }
    std::string TargetKey = NameKey(NewFileName, Folder, Folders);
    if (Folder.Presence == TFolderState::TPresence::Listed) {
        const std::string SourceKey = NameKey(SourceName, Folder, Folders);
        if (!Folder.NamesByKey.contains(SourceKey)) {
            Check.Problem = TRenameProblem::SourceGone;
            return Check;
        }
        // Where case does not count, the file itself answers to a new name
        // that changes only its letter case; that is no other file.
        const auto Existing = Folder.NamesByKey.find(TargetKey);
        if (Existing != Folder.NamesByKey.end() && TargetKey != SourceKey) {
            Check.Problem = TRenameProblem::TargetExists;
            Check.ExistingName = Existing->second;
            return Check;
        }
    }
    if (GroupKey) {
        *GroupKey = FolderPath;
        *GroupKey += '\0';
        *GroupKey += TargetKey;
    }
    return Check;
}
