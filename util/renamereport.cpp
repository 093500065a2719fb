/*
 * Turns the outcome of renames and the checks of rows into English text for the user. Two sets of
 * wording stand side by side: one explains after a rename why a file kept its name, the other
 * explains a row's mark beforehand, and both draw on the same text for faults in a name. The
 * functions keep no state and build each text from their arguments alone. Message boxes and lists
 * get their line breaks as CR LF pairs.
 */
#include "util/renamereport.h"

#include <algorithm>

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

std::string Quoted(std::string_view Text)
{
    return "\"" + VisibleName(Text) + "\"";
}

// A control character as the user can read it: its picture where Unicode
// has one, else its code point.
std::string ControlCharacterName(std::string_view Character)
{
    // In UTF-8 the control characters of two bytes are U+0080 to U+009F, whose second byte equals
    // the code point; those of one byte go to VisibleName.
    if (Character.size() != 2)
        return VisibleName(Character);
    static const char Digits[] = "0123456789ABCDEF";
    const auto Second = static_cast<unsigned char>(Character[1]);
    // The high four bits give the first digit and the low four the second: the bytes C2 85 become
    // U+0085. The cast to unsigned char above keeps a negative char from spoiling the shift.
    return std::string("U+00") + Digits[(Second >> 4) & 0xF] + Digits[Second & 0xF];
}

// What is wrong with a name under its drive's rules, to follow "the name".
std::string FaultText(const TNameFault& Fault, const TNamingRules& Rules)
{
    // Empty when the drive's type is not known, so the sentence simply ends earlier. The texts for
    // NUL and control characters leave it out, as they blame no particular drive.
    const std::string Drive =
        Rules.DriveName.empty() ? std::string() : " (the folder is on a drive of type " + Rules.DriveName + ")";
    switch (Fault.Kind) {
    case TNameFaultKind::NulCharacter:
        return "holds a character no file name may hold (" + VisibleName(Fault.Character) + ")";
    case TNameFaultKind::ReservedCharacter:
        return "holds " + Quoted(Fault.Character) + ", which Windows does not allow in file names" + Drive;
    case TNameFaultKind::ControlCharacter:
        return "holds a control character (" + ControlCharacterName(Fault.Character) +
               "), such as a line break or a tab, which no file name should hold";
    case TNameFaultKind::TrailingDot:
        return "ends in \".\", which Windows drops from file names" + Drive;
    case TNameFaultKind::TrailingBlank:
        return "ends in a blank, which Windows drops from file names" + Drive;
    case TNameFaultKind::None:
        break;
    }
    // Also reached by a kind outside the enumeration; without it the function would run off its
    // end. The switch has no default, so compilers can warn when a new kind lacks its text.
    return {};
}

// Gives a clause without capital or full stop, since NotRenamedLine puts it after "not renamed, "
// and closes the sentence itself.
std::string ReasonText(const TNotRenamed& File)
{
    switch (File.Reason) {
    case TNotRenamedReason::TargetExists:
        return "a file named " + Quoted(File.NewFileName) + " already exists in its folder";
    case TNotRenamedReason::NameHoldsSeparator:
        return "the new name " + Quoted(File.NewFileName) + " holds a folder separator (\\ or /)";
    case TNotRenamedReason::SourceGone:
        return "the file is no longer there (moved, renamed or deleted)";
    case TNotRenamedReason::SourceChanged:
        return "the file has changed since it was read; drop it again";
    case TNotRenamedReason::FolderReadOnly:
        return "its folder is read-only (the drive is mounted read-only or write-protected)";
    case TNotRenamedReason::NoPermission:
        return "you do not have permission to rename it in its folder";
    case TNotRenamedReason::FileInUse:
        return "the file is in use by another program";
    case TNotRenamedReason::DriveFull:
        return "its drive is full";
    case TNotRenamedReason::NameTooLong:
        return "the new name " + Quoted(File.NewFileName) + " is longer than its drive allows for a file name";
    case TNotRenamedReason::PathTooLong:
        return "with the new name " + Quoted(File.NewFileName) +
               " its path (folder and name) would be longer than the system allows";
    case TNotRenamedReason::NameNotAllowed:
        return "the new name " + Quoted(File.NewFileName) +
               " holds a character its drive does not allow (the system says: " + File.SystemReason + ")";
    case TNotRenamedReason::NameFault:
        // FaultText begins with its verb ("holds", "ends in") so that it can follow the quoted
        // name here and the bare "The name " in ProblemText; new fault texts must keep that form.
        return "the new name " + Quoted(File.NewFileName) + " " + FaultText(File.Fault, File.Rules);
    case TNotRenamedReason::NameUnchanged:
        return "the new name " + Quoted(File.NewFileName) + " is already its name";
    case TNotRenamedReason::Canceled:
        return "the rename was cancelled before it came to this file";
    case TNotRenamedReason::Refused:
        return "the system refused the rename: " + File.SystemReason;
    }
    return {};
}

} // namespace

std::string NotRenamedLine(const TNotRenamed& File)
{
    return VisibleName(File.FileName) + ": not renamed, " + ReasonText(File) + ".";
}

// MostLines limits the files named, not the lines: the closing count comes on top. With 12 files
// and MostLines 10 the text has 11 lines, the last being "And 2 more files were not renamed." No
// files give an empty text.
std::string NotRenamedDetails(const std::vector<TNotRenamed>& Files, std::size_t MostLines)
{
    std::string Details;
    // Taking the smaller of the two also keeps the unsigned subtraction below from wrapping when
    // there are fewer files than MostLines.
    const std::size_t Named = std::min(Files.size(), MostLines);
    for (std::size_t Line = 0; Line < Named; ++Line) {
        if (Line != 0)
            Details += "\r\n";
        Details += NotRenamedLine(Files[Line]);
    }
    if (const std::size_t More = Files.size() - Named; More != 0) {
        // With MostLines 0 nothing has been named yet, and a break here would leave an empty first
        // line.
        if (!Details.empty())
            Details += "\r\n";
        Details += "And " + std::to_string(More) + (More == 1 ? " more file was" : " more files were") +
                   " not renamed.";
    }
    return Details;
}

namespace {

std::string ProblemText(const TRenameCheck& Check)
{
    switch (Check.Problem) {
    case TRenameProblem::None:
        // Empty rather than a text of success: RenameMarkText takes it to mean that there is
        // nothing to say or to separate.
        return {};
    case TRenameProblem::NameHoldsSeparator:
        return "The name holds a folder separator (\\ or /), so the file is not renamed.";
    case TRenameProblem::NameFault:
        return "The name " + FaultText(Check.Fault, Check.Rules) + ".";
    case TRenameProblem::NameUnchanged:
        return "This is already the file's name.";
    case TRenameProblem::NameTooLong:
        // Length and the maximum must be in the same unit, which the drive's rules decide. A
        // length of 300 against 255 without Windows names reads "300 bytes, and the drive holds at
        // most 255".
        return "The name is too long for this drive: " + std::to_string(Check.Length) +
               (Check.Rules.WindowsNames ? " characters" : " bytes") + ", and the drive holds at most " +
               std::to_string(Check.Rules.MaxNameLength) + ".";
    case TRenameProblem::PathTooLong:
        return "With this name the file's path would be longer than the system allows.";
    case TRenameProblem::FolderReadOnly:
        return "The folder is on a read-only drive, so the file cannot be renamed.";
    case TRenameProblem::FolderNoPermission:
        return "You have no permission to change the names in this folder.";
    case TRenameProblem::SourceGone:
        return "The file is no longer in its folder (moved, renamed or deleted).";
    case TRenameProblem::SourceChanged:
        return "The file has changed since it was read; drop it again.";
    case TRenameProblem::TargetExists:
        // Shows the name as the folder holds it, which can differ in letter case from the one
        // proposed.
        return "A file named " + Quoted(Check.ExistingName) + " is already in its folder.";
    // CheckRename, which sees one row alone, does not give this problem; it takes a comparison
    // between rows.
    case TRenameProblem::TakenByEarlierRow:
        return "A ticked row higher in the list proposes the same name; that row's file gets it.";
    }
    return {};
}

std::string NoticeText(unsigned Notices)
{
    std::string Text;
    if (Notices & NameHidesFile)
        Text = "The name begins with \".\", which hides the file in file managers.";
    const bool NoSongName = (Notices & SongNameEmpty) != 0;
    const bool NoSongAuthor = (Notices & SongAuthorEmpty) != 0;
    // Both flags must be tested first, or a row lacking both would be told of the song name only.
    // Null means neither is set, and the sentence is left out.
    const char* Empty = NoSongName && NoSongAuthor ? "The song name and the song author are empty"
                        : NoSongName               ? "The song name is empty"
                        : NoSongAuthor             ? "The song author is empty"
                                                   : nullptr;
    if (Empty != nullptr) {
        if (!Text.empty())
            Text += ' ';
        Text += Empty;
        Text += NoSongName && NoSongAuthor ? ", so the new name lacks both." : ", so the new name lacks it.";
    }
    return Text;
}

} // namespace

std::string RenameMarkText(const TRenameCheck& Check)
{
    std::string Text = ProblemText(Check);
    const std::string Notices = NoticeText(Check.Notices);
    // The blank goes in only between two texts. An unchanged name with an empty song name reads
    // "This is already the file's name. The song name is empty, so the new name lacks it."
    if (!Text.empty() && !Notices.empty())
        Text += ' ';
    return Text + Notices;
}

TMarkSeverity MarkSeverity(const TRenameCheck& Check)
{
    // Warnings are tested first, so a name that hides its file warns even when an empty song field
    // is noted as well.
    if ((Check.Problem != TRenameProblem::None && Check.Problem != TRenameProblem::NameUnchanged) ||
        (Check.Notices & NameHidesFile))
        return TMarkSeverity::Warning;
    // Past the test above, the notices left are those of empty song fields, which like an
    // unchanged name only inform.
    if (Check.Problem == TRenameProblem::NameUnchanged || Check.Notices != NoNotice)
        return TMarkSeverity::Information;
    return TMarkSeverity::None;
}
