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
    std::string ExistingName = {};
    TNameFaultKind Fault = TNameFaultKind::None;
};

void PrintTo(const TCheckCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CheckRename : public testing::TestWithParam<TCheckCase> {};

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
                   "Night Drive.zip", TRenameProblem::None}),
    [](const testing::TestParamInfo<TCheckCase>& Info) { return std::string(Info.param.Name); });

TEST(CheckRenameFolders, AMissingFolderMeansTheFileIsGoneAndAnUnlistedOneLeavesItToTheDrive)
{
    TFakeFolders Folders;
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders).Problem, TRenameProblem::SourceGone);

    Folders.Folder(SongFolder()).Presence = TFolderState::TPresence::Unlisted;
    EXPECT_EQ(::CheckRename(SongPath("1a2f.zip"), "A - B.zip", Folders).Problem, TRenameProblem::None);
}

} // namespace
