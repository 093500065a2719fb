#include "renamereport.h"

std::string RenameCountMessage(int RenameCounter)
{
    return std::to_string(RenameCounter) +
           " Files have been renamed.\r\n\r\nWould you like to clear the selected files from the list?\r\n"
           "(eg. remove the checked files from the lists)";
}

std::string NothingCheckedMessage()
{
    return "You have not checked any files you would like to rename.\r\n\r\n"
           "Please check at least one file and try again.";
}

namespace {

std::string ReasonText(const TNotRenamed& File)
{
    switch (File.Reason) {
    case TNotRenamedReason::TargetExists:
        return "a file named \"" + File.NewFileName + "\" already exists in its folder";
    case TNotRenamedReason::NameHoldsSeparator:
        return "the new name \"" + File.NewFileName + "\" holds a folder separator (\\ or /)";
    case TNotRenamedReason::SourceGone:
        return "the file is no longer there (moved, renamed or deleted)";
    case TNotRenamedReason::NameRefused:
        return "the name \"" + File.NewFileName + "\" was refused: " + File.SystemReason;
    }
    return {};
}

} // namespace

std::string NotRenamedDetails(const std::vector<TNotRenamed>& Files)
{
    std::string Details;
    for (const TNotRenamed& File : Files) {
        if (!Details.empty())
            Details += "\r\n";
        Details += File.FileName + ": not renamed, " + ReasonText(File) + ".";
    }
    return Details;
}
