/*
 * Runs CheckRename on folders described in a TFakeFolders and compares its verdict with the
 * expected one, so no real file has to be renamed. The table of TCheckCase rows shows how the
 * verdict depends on the drive: a colon, the letter case and the length of a name are judged by
 * different rules on Linux drives and on FAT or exFAT. The single tests after it change the fake
 * between calls, such as the folder's state or the file's identity, so the order of their steps
 * matters.
 */
#include "util/renameplan.h"

#include "tests/support/fakefolders.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TCheckCase {
    const char* Name;
    std::string DriveName; // "" for a drive with Linux's rules
    std::vector<std::string> FolderNames;
    std::string FileName;
    std::string NewFileName;
    TRenameProblem Problem;
    // The name as the folder lists it, not as the new name spells it: on exFAT "Artist -
    // Title.zip" runs into "ARTIST - TITLE.zip", and the latter is expected here.
    std::string ExistingName = {};
    TNameFaultKind Fault = TNameFaultKind::None;
};

// GoogleTest finds this through the type's namespace and prints the case name when a row fails;
// without it the row would come out as raw bytes.
void PrintTo(const TCheckCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Has the name of the function under test and hides it inside this namespace, hence the leading ::
// on the calls.
class CheckRename : public testing::TestWithParam<TCheckCase> {};

// Count CJK characters (three bytes each) and ".zip".
std::string CjkName(int Count)
{
    std::string Name;
    for (int Character = 0; Character < Count; ++Character)
        Name += "\xE5\xA4\x9C";
    return Name + ".zip";
}

TEST_P(CheckRename, TellsWhetherTheRenameCanGoAhead)
{
    const TCheckCase& Case = GetParam();
    TFakeFolders Folders;
    Folders.Add(SongFolder(), Case.FolderNames, Case.DriveName);
    std::string GroupKey;

    const TRenameCheck Check = ::CheckRename(SongPath(Case.FileName), Case.NewFileName, Folders, &GroupKey);

    EXPECT_EQ(Check.Problem, Case.Problem);
    EXPECT_EQ(Check.ExistingName, Case.ExistingName);
    EXPECT_EQ(Check.Fault.Kind, Case.Fault);
    if (Case.Fault != TNameFaultKind::None) {
        EXPECT_EQ(Check.Rules.DriveName, Case.DriveName);
    }
    // Only a row that can go ahead competes with other rows for its file.
    EXPECT_EQ(GroupKey.empty(), Case.Problem != TRenameProblem::None);
}

// The NUL row passes its length, 12 + 1 + 9 = 22, because a plain literal would end at the NUL.
// The long names sit around a limit of 255: 200 CJK characters with ".zip" are 604 bytes, too many
// for a Linux drive, but 204 characters, which fit exFAT; 252 of them make 256, one too many. On
// FAT a change of letter case alone meets only the file's own entry, which is no clash. The lambda
// makes the case name the test name, so names must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckRename,
    testing::Values(
        TCheckCase{"FreeName", "", {"1a2f.zip"}, "1a2f.zip", "Artist - Title.zip", TRenameProblem::None},
        TCheckCase{"Separator", "", {"1a2f.zip"}, "1a2f.zip", "AC/DC - Song.zip", TRenameProblem::NameHoldsSeparator},
        TCheckCase{"ColonOnFat", "FAT", {"1a2f.zip"}, "1a2f.zip", "Subaru - Re:Zero.zip", TRenameProblem::NameFault,
                   "", TNameFaultKind::ReservedCharacter},
        TCheckCase{"ColonOnALinuxDrive", "", {"1a2f.zip"}, "1a2f.zip", "Subaru - Re:Zero.zip", TRenameProblem::None},
        TCheckCase{"TrailingDotOnNtfs", "NTFS", {"1a2f.zip"}, "1a2f.zip", "Artist - Title.", TRenameProblem::NameFault,
                   "", TNameFaultKind::TrailingDot},
        TCheckCase{"NulAnywhere", "", {"1a2f.zip"}, "1a2f.zip", std::string("Band - Night\0Drive.zip", 22),
                   TRenameProblem::NameFault, "", TNameFaultKind::NulCharacter},
        TCheckCase{"Unchanged", "", {"Artist - Title.zip"}, "Artist - Title.zip", "Artist - Title.zip",
                   TRenameProblem::NameUnchanged},
        TCheckCase{"SourceGone", "", {"other.zip"}, "1a2f.zip", "Artist - Title.zip", TRenameProblem::SourceGone},
        TCheckCase{"TargetExists", "", {"1a2f.zip", "Artist - Title.zip"}, "1a2f.zip", "Artist - Title.zip",
                   TRenameProblem::TargetExists, "Artist - Title.zip"},
        TCheckCase{"OtherLetterCaseIsAnotherNameOnLinuxDrives", "", {"1a2f.zip", "ARTIST - TITLE.zip"}, "1a2f.zip",
                   "Artist - Title.zip", TRenameProblem::None},
        TCheckCase{"OtherLetterCaseIsTheSameNameOnExfat", "exFAT", {"1a2f.zip", "ARTIST - TITLE.zip"}, "1a2f.zip",
                   "Artist - Title.zip", TRenameProblem::TargetExists, "ARTIST - TITLE.zip"},
        TCheckCase{"OwnNameInOtherLetterCaseOnFat", "FAT", {"night drive.zip"}, "night drive.zip",
                   "Night Drive.zip", TRenameProblem::None},
        TCheckCase{"PastedLineBreakOnALinuxDrive", "", {"1a2f.zip"}, "1a2f.zip", "Band - Night\r\nDrive.zip",
                   TRenameProblem::NameFault, "", TNameFaultKind::ControlCharacter},
        TCheckCase{"ThreeHundredBytesOnALinuxDrive", "", {"1a2f.zip"}, "1a2f.zip", std::string(296, 'x') + ".zip",
                   TRenameProblem::NameTooLong},
        TCheckCase{"TwoHundredCjkCharactersAreTooManyBytesForALinuxDrive", "", {"1a2f.zip"}, "1a2f.zip",
                   CjkName(200), TRenameProblem::NameTooLong},
        TCheckCase{"TwoHundredCjkCharactersFitExfat", "exFAT", {"1a2f.zip"}, "1a2f.zip", CjkName(200),
                   TRenameProblem::None},
        TCheckCase{"TwoHundredFiftySixCharactersAreTooManyForExfat", "exFAT", {"1a2f.zip"}, "1a2f.zip",
                   CjkName(252), TRenameProblem::NameTooLong}),
    [](const testing::TestParamInfo<TCheckCase>& Info) { return std::string(Info.param.Name); });

TEST(CheckRenameFolders, AFolderThatCannotBeWrittenIntoIsSaidSo)
{
    TFakeFolders Folders;
    Folders.Add(SongFolder(), {"1a2f.zip"});
    Folders.Folder(SongFolder()).Writing = TFolderState::TWriting::ReadOnlyDrive;
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders).Problem, TRenameProblem::FolderReadOnly);
    Folders.Folder(SongFolder()).Writing = TFolderState::TWriting::NoPermission;
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders).Problem, TRenameProblem::FolderNoPermission);
}

TEST(CheckRenameFolders, APathLongerThanTheSystemTakesIsSaidSo)
{
    // Puts the two new names on either side of the limit: after the song folder's path come 4070 +
    // 1 + 9 = 4080 characters with "A - B.zip" and 4070 + 1 + 39 = 4110 with the long name (250
    // and 280 on Windows). A much longer song folder path would push the short name over as well.
    const std::string Deep = SongFolder() + std::string(NativePathStyle == TPathStyle::Windows ? 240 : 4070, 'd');
    TFakeFolders Folders;
    Folders.Add(Deep, {"1a2f.zip"});
    const std::string Source = Deep + (NativePathStyle == TPathStyle::Windows ? "\\" : "/") + "1a2f.zip";
    EXPECT_EQ(::CheckRename(Source, "A - B.zip", Folders).Problem, TRenameProblem::None);
    EXPECT_EQ(::CheckRename(Source, "Artist - A Title Long Enough (Easy).zip", Folders).Problem,
              TRenameProblem::PathTooLong);
}

// A file put at the path after the drop is another file: the row says so.
TEST(CheckRenameFolders, AFileThatIsNoLongerTheOneReadIsSaidToHaveChanged)
{
    TFakeFolders Folders;
    Folders.Add(SongFolder(), {"1a2f.zip"});
    const TFileIdentity Read{1, 42, 1000, 7};
    Folders.Identities[SongPath("1a2f.zip")] = Read;
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders, nullptr, Read).Problem, TRenameProblem::None);

    // One differing value out of four, 43 for 42, is enough to make it another file.
    Folders.Identities[SongPath("1a2f.zip")] = TFileIdentity{1, 43, 1000, 7};
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders, nullptr, Read).Problem,
              TRenameProblem::SourceChanged);
    // A row read without its identity is not judged by it.
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders).Problem, TRenameProblem::None);

    // The folder still lists the name, but the fake no longer has an identity for the path; when
    // there is one to compare with, that counts as gone.
    Folders.Identities.clear();
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders, nullptr, Read).Problem,
              TRenameProblem::SourceGone);
}

// A name that begins with "." hides the file on Linux; the rename still goes
// ahead, with a warning. Windows shows such files.
TEST(CheckRenameNotices, ALeadingDotIsToldWhereItHidesTheFile)
{
    TFakeFolders Folders;
    Folders.Add(SongFolder(), {"1a2f.zip"});
    std::string GroupKey;
    const TRenameCheck Check =
        ::CheckRename(SongPath("1a2f.zip"), "...And You Will Know Us - Song.zip", Folders, &GroupKey);
    EXPECT_EQ(Check.Problem, TRenameProblem::None);
    EXPECT_FALSE(GroupKey.empty());
    EXPECT_EQ(Check.Notices, NativePathStyle == TPathStyle::Posix ? unsigned(NameHidesFile) : unsigned(NoNotice));
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "Band - .Song.zip", Folders).Notices, unsigned(NoNotice));
}

TEST(CheckRenameFolders, AMissingFolderMeansTheFileIsGoneAndAnUnlistedOneLeavesItToTheDrive)
{
    TFakeFolders Folders;
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders).Problem, TRenameProblem::SourceGone);

    // The folder's names are unknown now, so the check cannot claim that the source is gone or the
    // new name taken, and lets the rename be tried.
    Folders.Folder(SongFolder()).Presence = TFolderState::TPresence::Unlisted;
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders).Problem, TRenameProblem::None);
}

} // namespace
