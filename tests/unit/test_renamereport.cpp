/*
 * Pins the exact wording of the texts built from rename results and error messages.
 * NotRenamedDetails turns a list of TNotRenamed into one line per file, RenameMarkText turns a
 * single TRenameCheck into the remark on a row, and MarkSeverity grades the same kind of check.
 * Name faults are worded in both the details and the marks, so a change of wording may concern two
 * tables. The rename messages break lines with \r\n, the error dialog text with \n alone.
 */
#include "util/errordialogtext.h"
#include "util/renamereport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

TEST(RenameReport, CountMessageIsTheSameForEveryCount)
{
    // The count is the only part that varies: 1 still reads "Files have", and 1234 gets no
    // thousands separator.
    const std::string Rest = " Files have been renamed.\r\n\r\n"
                             "Would you like to clear the selected files from the list?\r\n"
                             "(eg. remove the checked files from the lists)";
    EXPECT_EQ(RenameCountMessage(3), "3" + Rest);
    EXPECT_EQ(RenameCountMessage(1), "1" + Rest);
    EXPECT_EQ(RenameCountMessage(0), "0" + Rest);
    EXPECT_EQ(RenameCountMessage(1234), "1234" + Rest);
}

TEST(RenameReport, NothingCheckedMessage)
{
    EXPECT_EQ(NothingCheckedMessage(), "You have not checked any files you would like to rename.\r\n\r\n"
                                       "Please check at least one file and try again.");
    EXPECT_EQ(RenameDialogTitle, "VorskRenamer");
}

struct TDetailsCase {
    const char* Name;
    // In order: the present name, the new name, the reason and the system's own message, then for
    // name faults the fault with its text and the naming rules (whether Windows naming applies,
    // and the drive's name). Rows without a name fault leave the last two at their defaults.
    TNotRenamed File;
    // Control characters are expected as visible pictures, in the old name as well as in the new
    // one: the byte 0A becomes E2 90 8A, whose last byte is 0x80 + 0x0A.
    std::string Line;
};

// Shares its name with the function it tests, as RenameMarkText and ErrorDialogText below do. The
// bare name would mean the class here, so the tests call through ::.
class NotRenamedDetails : public testing::TestWithParam<TDetailsCase> {};

TEST_P(NotRenamedDetails, NamesTheFileAndTheReason)
{
    // The inner braces make a list of one file, and the limit on lines is left at its default.
    EXPECT_EQ(::NotRenamedDetails({GetParam().File}), GetParam().Line);
}

// Only Refused and NameNotAllowed quote the system's message; the other rows that carry one expect
// a fixed sentence instead. The drive type is added for characters and endings Windows objects to,
// but not for a control character, and not when the drive name is empty, as in
// TrailingDotOnWindows. Literals such as "A\x01" "B.zip" are split because the hex escape would
// otherwise take the B as another digit. The NUL name gives its length, 5 + 1 + 9 = 15, since a
// plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Reasons, NotRenamedDetails,
    testing::Values(
        TDetailsCase{"TargetExists",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::TargetExists, ""},
                     "1a2f.zip: not renamed, a file named \"Artist - Title.zip\" already exists in its folder."},
        TDetailsCase{"NameHoldsSeparator",
                     {"1a2f.zip", "AC/DC - Song.zip", TNotRenamedReason::NameHoldsSeparator, ""},
                     "1a2f.zip: not renamed, the new name \"AC/DC - Song.zip\" holds a folder separator (\\ or /)."},
        TDetailsCase{"SourceGone",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::SourceGone, ""},
                     "1a2f.zip: not renamed, the file is no longer there (moved, renamed or deleted)."},
        TDetailsCase{"SourceChanged",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::SourceChanged, ""},
                     "1a2f.zip: not renamed, the file has changed since it was read; drop it again."},
        TDetailsCase{"FolderReadOnly",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::FolderReadOnly, "Read-only file system"},
                     "1a2f.zip: not renamed, its folder is read-only (the drive is mounted read-only or "
                     "write-protected)."},
        TDetailsCase{"NoPermission",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::NoPermission, "Permission denied"},
                     "1a2f.zip: not renamed, you do not have permission to rename it in its folder."},
        TDetailsCase{"FileInUse",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::FileInUse, "Device or resource busy"},
                     "1a2f.zip: not renamed, the file is in use by another program."},
        TDetailsCase{"DriveFull",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::DriveFull, "No space left on device"},
                     "1a2f.zip: not renamed, its drive is full."},
        TDetailsCase{"NameTooLong",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::NameTooLong, "File name too long"},
                     "1a2f.zip: not renamed, the new name \"Artist - Title.zip\" is longer than its drive allows "
                     "for a file name."},
        TDetailsCase{"PathTooLong",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::PathTooLong, "File name too long"},
                     "1a2f.zip: not renamed, with the new name \"Artist - Title.zip\" its path (folder and name) "
                     "would be longer than the system allows."},
        TDetailsCase{"Refused",
                     {"1a2f.zip", "Why? - Song.zip", TNotRenamedReason::Refused, "Input/output error"},
                     "1a2f.zip: not renamed, the system refused the rename: Input/output error."},
        TDetailsCase{"NameNotAllowed",
                     {"1a2f.zip", "Caf\xC3\xA9.zip", TNotRenamedReason::NameNotAllowed, "Operation not permitted"},
                     "1a2f.zip: not renamed, the new name \"Caf\xC3\xA9.zip\" holds a character its drive does "
                     "not allow (the system says: Operation not permitted)."},
        TDetailsCase{"ReservedCharacterOnADriveWindowsReads",
                     {"1a2f.zip", "Re:Zero.zip", TNotRenamedReason::NameFault, "",
                      {TNameFaultKind::ReservedCharacter, ":"}, {true, "exFAT"}},
                     "1a2f.zip: not renamed, the new name \"Re:Zero.zip\" holds \":\", which Windows does not allow "
                     "in file names (the folder is on a drive of type exFAT)."},
        TDetailsCase{"ControlCharacter",
                     {"1a2f.zip", "A\x01" "B.zip", TNotRenamedReason::NameFault, "",
                      {TNameFaultKind::ControlCharacter, "\x01"}, {true, "NTFS"}},
                     "1a2f.zip: not renamed, the new name \"A\xE2\x90\x81" "B.zip\" holds a control character "
                     "(\xE2\x90\x81), such as a line break or a tab, which no file name should hold."},
        TDetailsCase{"TrailingDotOnWindows",
                     {"1a2f.zip", "Title.", TNotRenamedReason::NameFault, "", {TNameFaultKind::TrailingDot, "."},
                      {true, ""}},
                     "1a2f.zip: not renamed, the new name \"Title.\" ends in \".\", which Windows drops from file "
                     "names."},
        TDetailsCase{"TrailingBlank",
                     {"1a2f.zip", "Title ", TNotRenamedReason::NameFault, "", {TNameFaultKind::TrailingBlank, " "},
                      {true, "FAT"}},
                     "1a2f.zip: not renamed, the new name \"Title \" ends in a blank, which Windows drops from file "
                     "names (the folder is on a drive of type FAT)."},
        TDetailsCase{"NulShownAsItsPicture",
                     {"1a2f.zip", std::string("Night\0Drive.zip", 15), TNotRenamedReason::NameFault, "",
                      {TNameFaultKind::NulCharacter, std::string(1, '\0')}, {false, ""}},
                     "1a2f.zip: not renamed, the new name \"Night\xE2\x90\x80" "Drive.zip\" holds a character no "
                     "file name may hold (\xE2\x90\x80)."},
        TDetailsCase{"NameUnchanged",
                     {"Artist - Title.zip", "Artist - Title.zip", TNotRenamedReason::NameUnchanged, ""},
                     "Artist - Title.zip: not renamed, the new name \"Artist - Title.zip\" is already its name."},
        TDetailsCase{"ControlCharacterInTheFileName",
                     {"a\nb.zip", "A - B.zip", TNotRenamedReason::SourceGone, ""},
                     "a\xE2\x90\x8A" "b.zip: not renamed, the file is no longer there (moved, renamed or deleted)."}),
    [](const testing::TestParamInfo<TDetailsCase>& Info) { return std::string(Info.param.Name); });

TEST(NotRenamedDetailsList, OneLinePerFileWithoutATrailingBreak)
{
    EXPECT_EQ(::NotRenamedDetails({}), "");
    // Two files with the same new name still get a line each, in the order of the list.
    EXPECT_EQ(::NotRenamedDetails({{"a.zip", "A - B.zip", TNotRenamedReason::SourceGone, ""},
                                   {"b.zip", "A - B.zip", TNotRenamedReason::TargetExists, ""}}),
              "a.zip: not renamed, the file is no longer there (moved, renamed or deleted).\r\n"
              "b.zip: not renamed, a file named \"A - B.zip\" already exists in its folder.");
}

struct TMostLinesCase {
    const char* Name;
    std::size_t Files;
    // Limits the lines that name files; the closing "And N more" line comes on top, so 3 files
    // with a limit of 2 take three lines.
    std::size_t MostLines;
    const char* Details;
};

class NotRenamedDetailsUpTo : public testing::TestWithParam<TMostLinesCase> {};

TEST_P(NotRenamedDetailsUpTo, NamesTheFirstFilesAndCountsTheRest)
{
    std::vector<TNotRenamed> Files;
    // Names run from "0.zip" upward, all with one reason, so that GONE can spell out each expected
    // line.
    for (std::size_t File = 0; File < GetParam().Files; ++File)
        Files.push_back({std::to_string(File) + ".zip", "A - B.zip", TNotRenamedReason::SourceGone, ""});
    EXPECT_EQ(::NotRenamedDetails(Files, GetParam().MostLines), GetParam().Details);
}

// Relies on adjacent literals being joined at compile time, so File must be a string literal, not
// a variable.
#define GONE(File) File ".zip: not renamed, the file is no longer there (moved, renamed or deleted)."
// A limit equal to the number of files adds no closing line. Beyond it the rest is counted: 3 - 2
// = 1 takes "file was", 12 - 2 = 10 takes "files were". With a limit of 0 the closing line stands
// alone, without a break before it, and no files give an empty text even then.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotRenamedDetailsUpTo,
    testing::Values(TMostLinesCase{"FewerThanTheMost", 2, 3, GONE("0") "\r\n" GONE("1")},
                    TMostLinesCase{"AsManyAsTheMost", 2, 2, GONE("0") "\r\n" GONE("1")},
                    TMostLinesCase{"OneMore", 3, 2, GONE("0") "\r\n" GONE("1") "\r\nAnd 1 more file was not renamed."},
                    TMostLinesCase{"ManyMore", 12, 2, GONE("0") "\r\n" GONE("1") "\r\nAnd 10 more files were not renamed."},
                    TMostLinesCase{"NoneNamed", 4, 0, "And 4 more files were not renamed."},
                    TMostLinesCase{"NoFiles", 0, 0, ""}),
    [](const testing::TestParamInfo<TMostLinesCase>& Info) { return std::string(Info.param.Name); });
#undef GONE

// Builds a check from just the parts a case needs; the defaults stand for no fault, no clashing
// name and no notice. Length has no parameter here, so cases that need it go through TooLong.
TRenameCheck Check(TRenameProblem Problem, TNameFault Fault = {}, TNamingRules Rules = {}, std::string Existing = {},
                   unsigned Notices = NoNotice)
{
    TRenameCheck Check;
    Check.Problem = Problem;
    Check.Fault = std::move(Fault);
    Check.Rules = std::move(Rules);
    Check.ExistingName = std::move(Existing);
    Check.Notices = Notices;
    return Check;
}

// The unit of Length follows from WindowsNames: characters when it is true, bytes when it is
// false. The expected texts measure 256 characters and 300 bytes against the same limit of 255.
TRenameCheck TooLong(std::size_t Length, bool WindowsNames)
{
    // The :: is needed because the new variable Check is already in scope in its own initializer
    // and hides the function.
    TRenameCheck Check = ::Check(TRenameProblem::NameTooLong, {}, {WindowsNames, WindowsNames ? "exFAT" : ""});
    Check.Length = Length;
    return Check;
}

struct TMarkCase {
    const char* Name;
    TRenameCheck Check;
    std::string Text;
};

void PrintTo(const TMarkCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RenameMarkText : public testing::TestWithParam<TMarkCase> {};

// Covers checks that can go ahead too: their text is empty or holds just the notice.
TEST_P(RenameMarkText, SaysWhyTheRenameCannotGoAhead)
{
    EXPECT_EQ(::RenameMarkText(GetParam().Check), GetParam().Text);
}

// The problem's sentence comes first and the notice follows after one blank; two empty song fields
// share a sentence instead of getting one each (BothEmptyAndTaken). A line break is shown as its
// picture, while U+0085, the bytes C2 85 in UTF-8, is expected as its code. TargetExists quotes
// ExistingName, so the user sees the name in the folder's own letter case.
INSTANTIATE_TEST_SUITE_P(
    Problems, RenameMarkText,
    testing::Values(
        TMarkCase{"ReadyRowsSayNothing", Check(TRenameProblem::None), ""},
        TMarkCase{"TargetExists", Check(TRenameProblem::TargetExists, {}, {}, "ARTIST - TITLE.zip"),
                  "A file named \"ARTIST - TITLE.zip\" is already in its folder."},
        TMarkCase{"TakenByEarlierRow", Check(TRenameProblem::TakenByEarlierRow),
                  "A ticked row higher in the list proposes the same name; that row's file gets it."},
        TMarkCase{"NameTooLongInBytes", TooLong(300, false),
                  "The name is too long for this drive: 300 bytes, and the drive holds at most 255."},
        TMarkCase{"NameTooLongInCharacters", TooLong(256, true),
                  "The name is too long for this drive: 256 characters, and the drive holds at most 255."},
        TMarkCase{"PathTooLong", Check(TRenameProblem::PathTooLong),
                  "With this name the file's path would be longer than the system allows."},
        TMarkCase{"FolderReadOnly", Check(TRenameProblem::FolderReadOnly),
                  "The folder is on a read-only drive, so the file cannot be renamed."},
        TMarkCase{"FolderNoPermission", Check(TRenameProblem::FolderNoPermission),
                  "You have no permission to change the names in this folder."},
        TMarkCase{"LineBreak",
                  Check(TRenameProblem::NameFault, {TNameFaultKind::ControlCharacter, "\n"}, {false, ""}),
                  "The name holds a control character (\xE2\x90\x8A), such as a line break or a tab, which no file "
                  "name should hold."},
        TMarkCase{"NextLineHasNoPicture",
                  Check(TRenameProblem::NameFault, {TNameFaultKind::ControlCharacter, "\xC2\x85"}, {false, ""}),
                  "The name holds a control character (U+0085), such as a line break or a tab, which no file name "
                  "should hold."},
        TMarkCase{"HiddenName", Check(TRenameProblem::None, {}, {}, {}, NameHidesFile),
                  "The name begins with \".\", which hides the file in file managers."},
        TMarkCase{"SongNameEmpty", Check(TRenameProblem::None, {}, {}, {}, SongNameEmpty),
                  "The song name is empty, so the new name lacks it."},
        TMarkCase{"SongAuthorEmpty", Check(TRenameProblem::None, {}, {}, {}, SongAuthorEmpty),
                  "The song author is empty, so the new name lacks it."},
        TMarkCase{"BothEmptyAndTaken",
                  Check(TRenameProblem::TakenByEarlierRow, {}, {}, {}, SongNameEmpty | SongAuthorEmpty),
                  "A ticked row higher in the list proposes the same name; that row's file gets it. The song name "
                  "and the song author are empty, so the new name lacks both."},
        TMarkCase{"NameHoldsSeparator", Check(TRenameProblem::NameHoldsSeparator),
                  "The name holds a folder separator (\\ or /), so the file is not renamed."},
        TMarkCase{"NameFault",
                  Check(TRenameProblem::NameFault, {TNameFaultKind::ReservedCharacter, "?"}, {true, "FAT"}),
                  "The name holds \"?\", which Windows does not allow in file names (the folder is on a drive of "
                  "type FAT)."},
        TMarkCase{"NameUnchanged", Check(TRenameProblem::NameUnchanged), "This is already the file's name."},
        TMarkCase{"SourceGone", Check(TRenameProblem::SourceGone),
                  "The file is no longer in its folder (moved, renamed or deleted)."},
        TMarkCase{"SourceChanged", Check(TRenameProblem::SourceChanged),
                  "The file has changed since it was read; drop it again."}),
    [](const testing::TestParamInfo<TMarkCase>& Info) { return std::string(Info.param.Name); });

TEST(MarkSeverity, WarnsWhereAFileIsNotRenamedOrHiddenAndInformsOtherwise)
{
    EXPECT_EQ(MarkSeverity(Check(TRenameProblem::None)), TMarkSeverity::None);
    // The one problem among these cases that merely informs: the file already has the wanted name.
    EXPECT_EQ(MarkSeverity(Check(TRenameProblem::NameUnchanged)), TMarkSeverity::Information);
    EXPECT_EQ(MarkSeverity(Check(TRenameProblem::None, {}, {}, {}, SongAuthorEmpty)), TMarkSeverity::Information);
    // Nothing stops the rename here, but the file drops out of sight in file managers afterwards,
    // so the notice alone is enough for a warning.
    EXPECT_EQ(MarkSeverity(Check(TRenameProblem::None, {}, {}, {}, NameHidesFile)), TMarkSeverity::Warning);
    EXPECT_EQ(MarkSeverity(Check(TRenameProblem::FolderReadOnly)), TMarkSeverity::Warning);
    // With a problem and a notice together the graver one decides: the empty song name would only
    // inform, the taken name warns.
    EXPECT_EQ(MarkSeverity(Check(TRenameProblem::TakenByEarlierRow, {}, {}, {}, SongNameEmpty)),
              TMarkSeverity::Warning);
}

struct TErrorTextCase {
    const char* Name;
    std::string Message;
    // What is expected ahead of the fixed choices: the message, with a dot added where the rule
    // calls for one.
    std::string FirstPart;
};

class ErrorDialogText : public testing::TestWithParam<TErrorTextCase> {};

TEST_P(ErrorDialogText, EndsTheMessageWithADotAndAddsTheChoices)
{
    // The choices follow even an empty message, whose text therefore begins with two line breaks.
    EXPECT_EQ(::ErrorDialogText(GetParam().Message),
              GetParam().FirstPart +
                  "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

// The last character decides: "Disk full." and "Wait..." already end in a dot and stay as they
// are, while "Failed!" becomes "Failed!.". An empty message has no last character and gets no dot.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorDialogText,
    testing::Values(TErrorTextCase{"DotAppended", "Unable to open file \"x\": Permission denied",
                                   "Unable to open file \"x\": Permission denied."},
                    TErrorTextCase{"DotKept", "Disk full.", "Disk full."},
                    TErrorTextCase{"EllipsisKept", "Wait...", "Wait..."},
                    TErrorTextCase{"OtherPunctuationGetsADot", "Failed!", "Failed!."},
                    TErrorTextCase{"EmptyStaysEmpty", "", ""}),
    [](const testing::TestParamInfo<TErrorTextCase>& Info) { return std::string(Info.param.Name); });

} // namespace
