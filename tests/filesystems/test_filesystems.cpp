// Renames on the file systems that song packages are kept on besides Linux's
// own: USB sticks and SD cards (FAT32, exFAT) and a partition shared with
// Windows (NTFS), each a real image mounted through its FUSE driver.

#include "platform/filesystem.h"
#include "platform/foldersource.h"
#include "platform/renamebatch.h"
#include "platform/renamefile.h"
#include "tests/support/mountedimage.h"
#include "tests/support/renamerace.h"
#include "tests/support/testfolder.h"
#include "util/renamemarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Platform::TRenameOutcome;
using Platform::TRenameResult;

struct TDrive {
    const char* Name;
    TMountedImage::TKind Kind;
    const char* DriveName;
    bool RefusesReservedCharacters; // the driver's own answer to "Re:Zero.zip"
    bool TakesNonAsciiNames;
};

const TDrive Drives[] = {
    {"FatThroughFusefat", TMountedImage::TKind::FatThroughFusefat, "FAT", true, false},
    {"ExfatThroughExfatFuse", TMountedImage::TKind::ExfatThroughExfatFuse, "exFAT", true, true},
    // ntfs-3g takes names Windows cannot open, and by default tells letter case apart.
    {"NtfsThroughNtfs3g", TMountedImage::TKind::NtfsThroughNtfs3g, "NTFS", false, true},
};

void PrintTo(const TDrive& Drive, std::ostream* Out)
{
    *Out << Drive.Name;
}

bool UnderCi()
{
    const char* Ci = std::getenv("CI");
    return Ci != nullptr && std::string_view(Ci) == "true";
}

class OnDrive : public testing::TestWithParam<TDrive> {
protected:
    void SetUp() override
    {
        if (Image.Mounted())
            return;
        if (UnderCi())
            FAIL() << "cannot mount a " << GetParam().DriveName << " image: " << Image.Failure();
        GTEST_SKIP() << "cannot mount a " << GetParam().DriveName << " image: " << Image.Failure();
    }

    std::string Package(const std::string& Name, const std::string& Content = "")
    {
        WriteTestFile(Image.File(Name), Content.empty() ? "package " + Name : Content);
        return Image.File(Name);
    }

    Platform::TRenameRequest Request(const std::string& Name, const std::string& NewFileName)
    {
        return {Name, Image.File(Name), NewFileName};
    }

    // libfuse hides a file removed while the kernel still holds it open
    // (".fuse_hidden...") and removes it when the kernel lets go, which
    // follows the close in its own time: the probe file that tells a name
    // refused for its length can be seen so for a moment after it is gone.
    std::vector<std::string> Names()
    {
        const auto IsHidden = [](const std::string& Name) { return Name.starts_with(".fuse_hidden"); };
        const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> Listed = SortedNamesIn(Image.Path());
        while (std::any_of(Listed.begin(), Listed.end(), IsHidden) && std::chrono::steady_clock::now() < GiveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Listed = SortedNamesIn(Image.Path());
        }
        return Listed;
    }

    TTestFolder Folder;
    TMountedImage Image{GetParam().Kind, Folder.Path()};
    Platform::TSystemFolderSource Folders;
};

TEST_P(OnDrive, TheDriveIsKnownForWhatItIs)
{
    Package("1a2f.zip");
    const TFolderState State = Platform::ReadFolderState(Image.Path());

    EXPECT_EQ(State.Presence, TFolderState::TPresence::Listed);
    EXPECT_EQ(State.Rules.DriveName, GetParam().DriveName);
    EXPECT_TRUE(State.Rules.WindowsNames);
    EXPECT_TRUE(State.IgnoresCase);
    EXPECT_EQ(State.NamesByKey.at("1A2F.ZIP"), "1a2f.zip");
}

TEST_P(OnDrive, AFreeNameIsTaken)
{
    Package("1a2f.zip", "the package");

    const auto Result = Platform::RenameFiles({Request("1a2f.zip", "Artist - Title (Easy,Expert).zip")}, Folders);

    EXPECT_EQ(Result.RenameCounter, 1) << NotRenamedDetails(Result.NotRenamed);
    EXPECT_EQ(Names(), std::vector<std::string>{"Artist - Title (Easy,Expert).zip"});
    EXPECT_EQ(ReadTestFile(Image.File("Artist - Title (Easy,Expert).zip")), "the package");
}

// Windows cannot tell apart names that differ only in letter case, whether
// or not the Linux driver can.
TEST_P(OnDrive, AnExistingNameInAnyLetterCaseIsRefusedAndBothFilesKeepTheirBytes)
{
    Package("1a2f.zip", "the package");
    Package("7c3d.zip", "the other package too");
    Package("Artist - Title.zip", "the other package");

    const auto Result = Platform::RenameFiles(
        {Request("1a2f.zip", "Artist - Title.zip"), Request("7c3d.zip", "ARTIST - title.zip")}, Folders);

    EXPECT_EQ(Result.RenameCounter, 0);
    EXPECT_EQ(NotRenamedDetails(Result.NotRenamed),
              "1a2f.zip: not renamed, a file named \"Artist - Title.zip\" already exists in its folder.\r\n"
              "7c3d.zip: not renamed, a file named \"ARTIST - title.zip\" already exists in its folder.");
    EXPECT_EQ(Names(), (std::vector<std::string>{"1a2f.zip", "7c3d.zip", "Artist - Title.zip"}));
    EXPECT_EQ(ReadTestFile(Image.File("1a2f.zip")), "the package");
    EXPECT_EQ(ReadTestFile(Image.File("7c3d.zip")), "the other package too");
    EXPECT_EQ(ReadTestFile(Image.File("Artist - Title.zip")), "the other package");
}

TEST_P(OnDrive, TheLetterCaseOfTheFilesOwnNameChanges)
{
    Package("night drive.zip", "the package");

    const auto Result = Platform::RenameFiles({Request("night drive.zip", "Night Drive.zip")}, Folders);

    EXPECT_EQ(Result.RenameCounter, 1) << NotRenamedDetails(Result.NotRenamed);
    EXPECT_EQ(Names(), std::vector<std::string>{"Night Drive.zip"});
    EXPECT_EQ(ReadTestFile(Image.File("Night Drive.zip")), "the package");
}

TEST_P(OnDrive, NamesWindowsCannotOpenAreRefusedWithTheReason)
{
    Package("1a2f.zip");
    Package("7c3d.zip");

    const auto Result = Platform::RenameFiles(
        {Request("1a2f.zip", "Subaru - Re:Zero (Hard).zip"), Request("7c3d.zip", "Artist - Title.")}, Folders);

    EXPECT_EQ(Result.RenameCounter, 0);
    const std::string Drive = std::string(" (the folder is on a drive of type ") + GetParam().DriveName + ").";
    EXPECT_EQ(NotRenamedDetails(Result.NotRenamed),
              "1a2f.zip: not renamed, the new name \"Subaru - Re:Zero (Hard).zip\" holds \":\", which Windows does "
              "not allow in file names" + Drive + "\r\n"
              "7c3d.zip: not renamed, the new name \"Artist - Title.\" ends in \".\", which Windows drops from file "
              "names" + Drive);
    EXPECT_EQ(Names(), (std::vector<std::string>{"1a2f.zip", "7c3d.zip"}));
}

// The rename itself, asked for a name the drive refuses: fusefat loses a file
// that a plain rename() tries to give such a name, so the rename must learn
// of the refusal before it moves anything.
TEST_P(OnDrive, TheDrivesOwnRefusalIsToldAsSuchAndLosesNothing)
{
    const std::string Source = Package("1a2f.zip", "the package");

    const TRenameOutcome Reserved = Platform::RenameFileNoReplace(Source, Image.File("Subaru - Re:Zero.zip"));
    if (GetParam().RefusesReservedCharacters) {
        EXPECT_EQ(Reserved.Result, TRenameResult::NameNotAllowed) << Reserved.SystemReason;
        EXPECT_EQ(Names(), std::vector<std::string>{"1a2f.zip"});
        EXPECT_EQ(ReadTestFile(Source), "the package");
    } else {
        EXPECT_EQ(Reserved.Result, TRenameResult::Renamed) << Reserved.SystemReason;
        ASSERT_EQ(Platform::RenameFileNoReplace(Image.File("Subaru - Re:Zero.zip"), Source).Result,
                  TRenameResult::Renamed);
    }

    const auto Result = Platform::RenameFiles({Request("1a2f.zip", "Bj\xC3\xB6rk - \xC3\x89t\xC3\xA9.zip")}, Folders);
    if (GetParam().TakesNonAsciiNames) {
        EXPECT_EQ(Result.RenameCounter, 1) << NotRenamedDetails(Result.NotRenamed);
        EXPECT_EQ(Names(), std::vector<std::string>{"Bj\xC3\xB6rk - \xC3\x89t\xC3\xA9.zip"});
    } else {
        ASSERT_EQ(Result.NotRenamed.size(), 1u);
        EXPECT_EQ(Result.NotRenamed[0].Reason, TNotRenamedReason::NameNotAllowed);
        EXPECT_EQ(Names(), std::vector<std::string>{"1a2f.zip"});
        EXPECT_EQ(ReadTestFile(Source), "the package");
    }
}

// Longer than the drive takes for one name: 255 UTF-16 units on FAT, exFAT
// and NTFS, which their Linux drivers may also count in bytes.
TEST_P(OnDrive, ANameLongerThanTheDriveTakesIsToldAsSuch)
{
    const std::string Source = Package("1a2f.zip", "the package");
    std::string Cjk;
    for (int Character = 0; Character < 256; ++Character)
        Cjk += "\xE5\xA4\x9C";

    for (const std::string& Name : {std::string(252, 'a') + ".zip", Cjk + ".zip"}) {
        const TRenameOutcome Outcome = Platform::RenameFileNoReplace(Source, Image.File(Name));

        EXPECT_EQ(Outcome.Result, TRenameResult::NameTooLong) << Outcome.SystemReason;
        EXPECT_EQ(Names(), std::vector<std::string>{"1a2f.zip"});
        EXPECT_EQ(ReadTestFile(Source), "the package");
    }
}

// FUSE drivers without file numbers of their own hand out a number for each
// spelling of a name asked for: neither a change of letter case nor the
// renames of rows before it may make a file read look changed, while one put
// in its place is still caught.
TEST_P(OnDrive, TheFilesReadAreRenamedAndOnePutInTheirPlaceIsNot)
{
    for (const char* Name : {"a.zip", "b.zip", "night drive.zip", "d.zip"})
        Package(Name);
    const auto Identified = [this](const std::string& Name, const std::string& NewFileName) {
        Platform::TRenameRequest Request = this->Request(Name, NewFileName);
        Request.Identity = Platform::FileIdentityOf(Request.FullPath);
        EXPECT_TRUE(Request.Identity.has_value()) << Name;
        return Request;
    };
    const std::vector<Platform::TRenameRequest> Requests = {
        Identified("night drive.zip", "Night Drive.zip"), Identified("a.zip", "c.zip"), Identified("b.zip", "a.zip"),
        Identified("d.zip", "e.zip")};
    fs::remove(Image.File("d.zip"));
    Package("d.zip", "another package in its place");

    const auto Result = Platform::RenameFiles(Requests, Folders);

    EXPECT_EQ(Result.RenameCounter, 3) << NotRenamedDetails(Result.NotRenamed);
    EXPECT_EQ(NotRenamedDetails(Result.NotRenamed),
              "d.zip: not renamed, the file has changed since it was read; drop it again.");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Night Drive.zip", "a.zip", "c.zip", "d.zip"}));
    EXPECT_EQ(ReadTestFile(Image.File("a.zip")), "package b.zip");
    EXPECT_EQ(ReadTestFile(Image.File("c.zip")), "package a.zip");
}

// What the rows show before Rename, read from the drive as a drop reads it.
TEST_P(OnDrive, EveryProblemShowsBeforeRename)
{
    for (const char* Name : {"a.zip", "b.zip", "c.zip", "d.zip", "e.zip", "Artist - Title.zip"})
        Package(Name);
    const auto Row = [this](const std::string& Name, const std::string& NewFileName) {
        TFileListRow Row;
        Row.Caption = Name;
        Row.SubItems[TFileListRow::FullPath] = Image.File(Name);
        Row.SubItems[TFileListRow::NewFileName] = NewFileName;
        Row.Checked = true;
        return Row;
    };
    const std::vector<TFileListRow> Rows = {Row("a.zip", "Free.zip"), Row("b.zip", "FREE.zip"),
                                            Row("c.zip", "artist - title.zip"), Row("d.zip", "Re:Zero.zip"),
                                            Row("e.zip", "E.zip")};
    TRenameMarks Marks(Folders);
    Marks.Append(Rows, 0);

    std::vector<TRenameProblem> Problems;
    for (int Index = 0; Index < Marks.Count(); ++Index)
        Problems.push_back(Marks.Mark(Index).Problem);
    EXPECT_EQ(Problems, (std::vector{TRenameProblem::None, TRenameProblem::TakenByEarlierRow,
                                     TRenameProblem::TargetExists, TRenameProblem::NameFault, TRenameProblem::None}));
}

TEST_P(OnDrive, ARacingCreatorOfTheNewNameNeverLosesItsFile)
{
    int Renamed = 0;
    RaceTheRenameAgainstACreator(
        Image.File("1a2f.zip"), Image.File("new.zip"), 60,
        [](const std::string& Source, const std::string& Target) {
            return Platform::RenameFileNoReplace(Source, Target);
        },
        // Now early, now late: each step of the rename meets the other file.
        [](int Round) { return std::chrono::microseconds(Round * 7 % 200); },
        [&](const TRenameRaceRound& Race) {
            if (!Race.OtherMadeIt)
                ++Renamed;
            EXPECT_EQ(Names().size(), Race.OtherMadeIt ? 2u : 1u) << "round " << Race.Round;
        });
    RecordProperty("renamed_first", Renamed);
}

INSTANTIATE_TEST_SUITE_P(Drives, OnDrive, testing::ValuesIn(Drives),
                         [](const testing::TestParamInfo<TDrive>& Info) { return std::string(Info.param.Name); });

} // namespace
