/*
 * Checks the rename of a single file that must not replace anything. The RenameFile tests run once
 * for each way listed in Ways, so all ways are held to the same results. A test makes its files in
 * a fresh folder, calls the way, and looks at the result and at what the folder then holds,
 * because a refusal must leave the source and the holder of the new name as they were. Outside
 * Windows the KernelVfat tests send the same rename through calls that answer as that driver does,
 * and the last of them goes through RenameFiles.
 */
#include "platform/renamefile.h"

#include "platform/filesystem.h"
#include "tests/support/renamerace.h"
#include "tests/support/systemview.h"
#include "tests/support/testfolder.h"
#include "util/pathparts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/posix/renamefile_posix.h"
#include "platform/renamebatch.h"
#include "tests/support/fatruledfolders.h"
#include "tests/support/kernelvfatcalls.h"
#endif

namespace Platform {

// Lies in Platform because gtest finds PrintTo through the namespace of its argument. In the
// unnamed namespace below it would not be found, and failures would not show the result's name.
void PrintTo(TRenameResult Result, std::ostream* Out)
{
    // There is no default, so compilers that warn about unhandled enumerators point here when a
    // result is added.
    switch (Result) {
    case TRenameResult::Renamed: *Out << "Renamed"; return;
    case TRenameResult::TargetExists: *Out << "TargetExists"; return;
    case TRenameResult::SourceGone: *Out << "SourceGone"; return;
    case TRenameResult::FolderReadOnly: *Out << "FolderReadOnly"; return;
    case TRenameResult::NoPermission: *Out << "NoPermission"; return;
    case TRenameResult::FileInUse: *Out << "FileInUse"; return;
    case TRenameResult::DriveFull: *Out << "DriveFull"; return;
    case TRenameResult::NameTooLong: *Out << "NameTooLong"; return;
    case TRenameResult::PathTooLong: *Out << "PathTooLong"; return;
    case TRenameResult::NameNotAllowed: *Out << "NameNotAllowed"; return;
    case TRenameResult::Refused: *Out << "Refused"; return;
    }
}

} // namespace Platform

namespace {

using Platform::TRenameOutcome;
using Platform::TRenameResult;
namespace fs = std::filesystem;

// Every way of renaming must keep the same promises; on Linux the fallback
// for file systems without RENAME_NOREPLACE is checked against them as well.
struct TRenameWay {
    const char* Name;
    TRenameOutcome (*Rename)(const std::string&, const std::string&);
};

class RenameFile : public testing::TestWithParam<TRenameWay> {
protected:
    TRenameOutcome Rename(const std::string& Source, const std::string& Target)
    {
        return GetParam().Rename(Source, Target);
    }

    TTestFolder Folder;
};

TEST_P(RenameFile, MovesTheFileWithItsContent)
{
    // The names cover plain ASCII, three-byte and two-byte characters, so a conversion that
    // handles only some of them fails in one of the rounds.
    const struct {
        const char* Source;
        const char* Target;
    } Names[] = {
        {"1a2f.zip", "Artist - Title (Easy,Expert).zip"},
        {"1a2f.zip", "\xE5\xA4\x9C\xE3\x81\xAE\xE6\x9B\xB2 - \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 (Hard).zip"},
        {"Caf\xC3\xA9.zip", "Bj\xC3\xB6rk - \xC3\x9C" "ber \xC3\x91" "and\xC3\xBA.zip"},
    };
    for (const auto& Name : Names) {
        SCOPED_TRACE(Name.Target);
        const std::string Source = Folder.File(Name.Source);
        const std::string Target = Folder.File(Name.Target);
        // The content differs in each round, so a file left by an earlier round cannot pass for
        // this one.
        WriteTestFile(Source, std::string("package ") + Name.Target);

        const TRenameOutcome Outcome = Rename(Source, Target);

        EXPECT_EQ(Outcome.Result, TRenameResult::Renamed) << Outcome.SystemReason;
        EXPECT_TRUE(Outcome.Succeeded());
        EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Source)));
        EXPECT_EQ(ReadTestFile(Target), std::string("package ") + Name.Target);
    }
}

// Each kind of thing that can already hold the new name, made right before
// the call and checked to be untouched after it.
struct TOccupant {
    const char* Name;
    void (*Make)(const std::string& Path);
    // Each kind needs its own check, since a folder or a link to nowhere cannot be read like a
    // file.
    void (*ExpectUntouched)(const std::string& Path);
};

const TOccupant Occupants[] = {
    {"file with other content",
     [](const std::string& Path) { WriteTestFile(Path, "the other package"); },
     [](const std::string& Path) { EXPECT_EQ(ReadTestFile(Path), "the other package"); }},
    {"empty file",
     [](const std::string& Path) { WriteTestFile(Path, ""); },
     [](const std::string& Path) {
         // A placeholder is empty too until its mark is written, so a way that uses one could
         // mistake this file for its own.
         EXPECT_TRUE(fs::is_regular_file(Platform::PathFromUtf8(Path)));
         EXPECT_EQ(ReadTestFile(Path), "");
     }},
    {"empty folder",
     [](const std::string& Path) { fs::create_directory(Platform::PathFromUtf8(Path)); },
     [](const std::string& Path) { EXPECT_TRUE(fs::is_empty(Platform::PathFromUtf8(Path))); }},
#ifndef _WIN32
    {"link to nowhere",
     [](const std::string& Path) { fs::create_symlink("missing.zip", Path); },
     [](const std::string& Path) {
         // fs::exists would follow the link and find nothing, so a check made that way would call
         // the name free. The link itself must still be there and still lead to missing.zip.
         EXPECT_TRUE(fs::is_symlink(Path));
         EXPECT_EQ(fs::read_symlink(Path), "missing.zip");
     }},
#endif
};

TEST_P(RenameFile, NeverReplacesWhatHoldsTheNewName)
{
    for (const TOccupant& Occupant : Occupants) {
        SCOPED_TRACE(Occupant.Name);
        const std::string Source = Folder.File("1a2f.zip");
        // Each occupant gets a name of its own, because the earlier ones stay in the folder.
        const std::string Target = Folder.File(std::string("taken ") + Occupant.Name);
        WriteTestFile(Source, "the package");
        Occupant.Make(Target);

        const TRenameOutcome Outcome = Rename(Source, Target);

        EXPECT_EQ(Outcome.Result, TRenameResult::TargetExists) << Outcome.SystemReason;
        EXPECT_FALSE(Outcome.Succeeded());
        EXPECT_EQ(ReadTestFile(Source), "the package");
        Occupant.ExpectUntouched(Target);
    }
}

// Another program makes the new name while the rename runs. Whichever comes
// first keeps the name and the other one's file stays where it was: a check
// for the target followed by a plain rename loses a file here now and then.
TEST_P(RenameFile, AFileMadeAtTheNewNameDuringTheRenameIsNeverReplaced)
{
    RaceTheRenameAgainstACreator(
        Folder.File("1a2f.zip"), Folder.File("new.zip"), 500,
        [this](const std::string& Source, const std::string& Target) { return Rename(Source, Target); },
        [](int) { return std::chrono::microseconds(0); },
        [this](const TRenameRaceRound& Race) {
            // If the other program did not make the file, nothing stood in the way, so the rename
            // must have gone through and the old name be gone.
            if (!Race.OtherMadeIt) {
                EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Folder.File("1a2f.zip")))) << "round " << Race.Round;
            }
        });
}

TEST_P(RenameFile, AVanishedSourceIsReportedAsGone)
{
    const std::string Source = Folder.File("1a2f.zip");
    WriteTestFile(Source, "the package");
    fs::remove(Platform::PathFromUtf8(Source));

    EXPECT_EQ(Rename(Source, Folder.File("new.zip")).Result, TRenameResult::SourceGone);
    // Here the target's folder is missing as well. The vanished source is the answer to give, not
    // the Refused that a missing target folder alone brings.
    EXPECT_EQ(Rename(Folder.File("gone/1a2f.zip"), Folder.File("gone/new.zip")).Result,
              TRenameResult::SourceGone);
    EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Folder.File("new.zip"))));
}

TEST_P(RenameFile, ATargetFolderThatIsMissingIsRefusedWithTheReason)
{
    const std::string Source = Folder.File("1a2f.zip");
    WriteTestFile(Source, "the package");
    // A file where a folder is needed makes the system fail with another error than a missing
    // folder does; both must end as Refused.
    WriteTestFile(Folder.File("plain file"), "");

    for (const char* Target : {"missing/new.zip", "plain file/new.zip"}) {
        SCOPED_TRACE(Target);
        const TRenameOutcome Outcome = Rename(Source, Folder.File(Target));

        // On Linux a missing target folder gives ENOENT, the same error as a missing source, so
        // the error alone cannot decide. With the source still there, SourceGone would be the
        // wrong answer.
        EXPECT_EQ(Outcome.Result, TRenameResult::Refused);
        EXPECT_FALSE(Outcome.SystemReason.empty());
        EXPECT_EQ(ReadTestFile(Source), "the package");
    }
}

TEST_P(RenameFile, AFolderIsNotRenamed)
{
    const std::string Source = Folder.File("Songs");
    fs::create_directory(Platform::PathFromUtf8(Source));
    WriteTestFile(Folder.File("Songs/1a2f.zip"), "the package");

    const TRenameOutcome Outcome = Rename(Source, Folder.File("Renamed"));

    // A plain rename would move the folder with everything in it, so each way has to find out what
    // the source is before it acts.
    EXPECT_EQ(Outcome.Result, TRenameResult::Refused);
    EXPECT_FALSE(Outcome.SystemReason.empty());
    EXPECT_EQ(ReadTestFile(Folder.File("Songs/1a2f.zip")), "the package");
    EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Folder.File("Renamed"))));
}

// The file itself is the "existing" file of the new name where names do not
// depend on letter case; it must still be renamed.
TEST_P(RenameFile, AChangeOfLetterCaseOnlyRenames)
{
    const std::string Source = Folder.File("night drive.zip");
    const std::string Target = Folder.File("Night Drive.zip");
    WriteTestFile(Source, "the package");

    const TRenameOutcome Outcome = Rename(Source, Target);

    EXPECT_EQ(Outcome.Result, TRenameResult::Renamed) << Outcome.SystemReason;
    EXPECT_EQ(ReadTestFile(Target), "the package");
    // One entry in all: a way that makes the new name before it drops the old one must not leave
    // both.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1);
}

// A C string ends at a NUL: handed on, the name would be cut there and the
// file lose its extension.
TEST_P(RenameFile, ANameHoldingANulIsRefusedWhole)
{
    const std::string Source = Folder.File("1a2f.zip");
    WriteTestFile(Source, "the package");

    const TRenameOutcome Outcome = Rename(Source, Folder.File(std::string("Nul Band - Night\0Drive (Hard).zip", 34)));

    EXPECT_EQ(Outcome.Result, TRenameResult::NameNotAllowed);
    EXPECT_EQ(ReadTestFile(Source), "the package");
    // Still one entry, so no file was made under the part of the name before the NUL.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1);
}

// Longer than every drive takes for one name: 255 bytes on Linux's own
// drives, 255 UTF-16 units on Windows.
TEST_P(RenameFile, ANameLongerThanTheDriveTakesIsToldAsSuch)
{
    const std::string Source = Folder.File("1a2f.zip");
    WriteTestFile(Source, "the package");
    const std::string Night = "\xE5\xA4\x9C";
    std::string Cjk;
    for (int Character = 0; Character < 256; ++Character)
        Cjk += Night;

    // The first name has 252 + 4 = 256 bytes, one over the limit; the second has 260 units or 772
    // bytes. On Windows both also push the whole path past MAX_PATH, yet the answer must blame the
    // name.
    for (const std::string& Name : {std::string(252, 'a') + ".zip", Cjk + ".zip"}) {
        const TRenameOutcome Outcome = Rename(Source, Folder.File(Name));

        EXPECT_EQ(Outcome.Result, TRenameResult::NameTooLong) << Outcome.SystemReason;
        EXPECT_EQ(ReadTestFile(Source), "the package");
        EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1);
    }
}

#ifdef _WIN32
TEST_P(RenameFile, ANameDifferingOnlyInLetterCaseIsTaken)
{
    const std::string Source = Folder.File("1a2f.zip");
    WriteTestFile(Source, "the package");
    WriteTestFile(Folder.File("Artist - Title.zip"), "the other package");

    // Windows treats these spellings as one name by default, so this is the name of the other
    // package and not a free one.
    const TRenameOutcome Outcome = Rename(Source, Folder.File("ARTIST - title.ZIP"));

    EXPECT_EQ(Outcome.Result, TRenameResult::TargetExists) << Outcome.SystemReason;
    EXPECT_EQ(ReadTestFile(Source), "the package");
    EXPECT_EQ(ReadTestFile(Folder.File("Artist - Title.zip")), "the other package");
    // The listing shows the spelling too: the other file has not taken on the letter case asked
    // for.
    EXPECT_EQ(SystemNamesIn(Folder.Path()), (std::vector<std::wstring>{L"1a2f.zip", L"Artist - Title.zip"}));
}

TEST_P(RenameFile, ANameTheSystemForbidsIsRefusedWithTheReason)
{
    const std::string Source = Folder.File("1a2f.zip");
    WriteTestFile(Source, "the package");

    for (const char* Name : {"What?.zip", "Stars * Stripes.zip", "<Live>.zip", "AC|DC - Song.zip",
                             "Say \"Hi\".zip"}) {
        SCOPED_TRACE(Name);
        const TRenameOutcome Outcome = Rename(Source, Folder.File(Name));

        EXPECT_EQ(Outcome.Result, TRenameResult::NameNotAllowed);
        EXPECT_FALSE(Outcome.SystemReason.empty());
        // An exact listing would also show a file made under a cut or altered form of the
        // forbidden name.
        EXPECT_EQ(SystemNamesIn(Folder.Path()), std::vector<std::wstring>{L"1a2f.zip"});
    }
}

// The manifest does not ask for long paths: a path of MAX_PATH UTF-16 units
// or more cannot be opened, though its name alone would fit.
TEST_P(RenameFile, APathLongerThanWindowsTakesIsToldAsSuchNotAsTheName)
{
    const std::string Source = Folder.File("1a2f.zip");
    WriteTestFile(Source, "the package");
    // The length makes up for the folder's. The name 1a2f.zip takes 8 characters, so with a source
    // path of 60 the folder part is 52, the new name gets 260 - 60 + 20 = 220 letters and the
    // target has 272, past the 260 of MAX_PATH.
    const std::string Target = Folder.File(std::string(std::max<std::size_t>(1, 260 - Source.size() + 20), 'n'));
    // A name of more than 255 would be too long in itself, and the test could no longer tell the
    // two answers apart.
    ASSERT_LE(FileNamePart(Target).size(), 255u);

    const TRenameOutcome Outcome = Rename(Source, Target);

    EXPECT_EQ(Outcome.Result, TRenameResult::PathTooLong) << Outcome.SystemReason;
    EXPECT_EQ(SystemNamesIn(Folder.Path()), std::vector<std::wstring>{L"1a2f.zip"});
}

// Another program holding the file open without letting it be deleted.
TEST_P(RenameFile, AFileInUseIsToldAsSuch)
{
    const std::string Source = Folder.File("1a2f.zip");
    WriteTestFile(Source, "the package");
    // Sharing for reading alone leaves out FILE_SHARE_DELETE, which a rename needs from other open
    // handles on the file.
    const HANDLE Open = ::CreateFileW(Platform::PathFromUtf8(Source).wstring().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Open, INVALID_HANDLE_VALUE);

    const TRenameOutcome Outcome = Rename(Source, Folder.File("new.zip"));
    ::CloseHandle(Open);

    EXPECT_EQ(Outcome.Result, TRenameResult::FileInUse);
    EXPECT_FALSE(Outcome.SystemReason.empty());
    EXPECT_EQ(SystemNamesIn(Folder.Path()), std::vector<std::wstring>{L"1a2f.zip"});
    // The same rename works once the handle is closed, so the open handle was the cause. This is
    // also why the handle is closed before the checks.
    EXPECT_EQ(Rename(Source, Folder.File("new.zip")).Result, TRenameResult::Renamed);
}

TEST_P(RenameFile, NamesBeyondAsciiAreTheSystemsNames)
{
    const std::string Source = Folder.File("Caf\xC3\xA9.zip");
    WriteTestFile(Source, "the package");

    const TRenameOutcome Outcome =
        Rename(Source, Folder.File("\xE5\xA4\x9C\xE3\x81\xAE\xE6\x9B\xB2 - Bj\xC3\xB6rk \xF0\x9F\x8E\xB5.zip"));

    EXPECT_EQ(Outcome.Result, TRenameResult::Renamed) << Outcome.SystemReason;
    // Compared with UTF-16 names listed by the system, because a wrong conversion used both for
    // writing and for reading back would cancel itself out. The last character lies beyond the
    // basic plane and takes a surrogate pair.
    EXPECT_EQ(SystemNamesIn(Folder.Path()),
              std::vector<std::wstring>{L"\u591C\u306E\u66F2 - Bj\u00F6rk \U0001F3B5.zip"});
}
#endif

// The lambdas give each way the two-argument form the table needs; RenameFileNoReplace and
// PlaceholderRenameNoReplace can also be handed the system calls as a third argument. A row added
// here runs through all RenameFile tests.
const TRenameWay Ways[] = {
    {"RenameFileNoReplace",
     [](const std::string& Source, const std::string& Target) { return Platform::RenameFileNoReplace(Source, Target); }},
#ifndef _WIN32
    {"LinkRenameNoReplace",
     [](const std::string& Source, const std::string& Target) { return Platform::LinkRenameNoReplace(Source, Target); }},
    {"PlaceholderRenameNoReplace",
     [](const std::string& Source, const std::string& Target) {
         return Platform::PlaceholderRenameNoReplace(Source, Target);
     }},
#endif
};

INSTANTIATE_TEST_SUITE_P(Ways, RenameFile, testing::ValuesIn(Ways),
                         [](const testing::TestParamInfo<TRenameWay>& Info) { return std::string(Info.param.Name); });

#ifndef _WIN32
// The kernel's vfat driver, which this machine lacks, through the calls the
// rename makes: its EINVAL for a bad name must not read as "this way is not
// supported", and its case-blind names must neither block a change of letter
// case nor let another file's name be taken.
class KernelVfat : public testing::Test {
protected:
    TRenameOutcome Rename(const std::string& SourceName, const std::string& TargetName)
    {
        // The third argument takes the place of the real system calls, so the logic under test is
        // the program's own and only the driver's answers are imitated.
        return Platform::RenameFileNoReplace(Folder.File(SourceName), Folder.File(TargetName), Vfat);
    }

    std::vector<std::string> Names() { return SortedNamesIn(Folder.Path()); }

    TTestFolder Folder;
    TKernelVfatCalls Vfat;
};

TEST_F(KernelVfat, AFreeNameIsTaken)
{
    WriteTestFile(Folder.File("1a2f.zip"), "the package");

    EXPECT_EQ(Rename("1a2f.zip", "Artist - Title.zip").Result, TRenameResult::Renamed);
    EXPECT_EQ(ReadTestFile(Folder.File("Artist - Title.zip")), "the package");
    EXPECT_EQ(Names(), std::vector<std::string>{"Artist - Title.zip"});
}

TEST_F(KernelVfat, ANameTheDriveRefusesIsReportedAsNotAllowed)
{
    WriteTestFile(Folder.File("1a2f.zip"), "the package");

    // A colon, a question mark and a space at the end: the last is refused for its place in the
    // name, not for the character, as the space before ".zip" would be no fault.
    for (const char* Name : {"Subaru - Re:Zero.zip", "Why?.zip", "Song .zip "}) {
        SCOPED_TRACE(Name);
        const TRenameOutcome Outcome = Rename("1a2f.zip", Name);

        EXPECT_EQ(Outcome.Result, TRenameResult::NameNotAllowed);
        // The reason must be the text of EINVAL itself. Had the rename gone on to another way
        // after that answer, a later error could have taken its place.
        EXPECT_EQ(Outcome.SystemReason, std::strerror(EINVAL));
        EXPECT_EQ(Names(), std::vector<std::string>{"1a2f.zip"});
    }
}

TEST_F(KernelVfat, AnotherFilesNameInOtherLetterCaseIsTaken)
{
    WriteTestFile(Folder.File("1a2f.zip"), "the package");
    WriteTestFile(Folder.File("Artist - Title.zip"), "the other package");

    // The name matches another file and not the source, so it must not pass as a change of letter
    // case.
    EXPECT_EQ(Rename("1a2f.zip", "ARTIST - title.zip").Result, TRenameResult::TargetExists);
    EXPECT_EQ(ReadTestFile(Folder.File("1a2f.zip")), "the package");
    EXPECT_EQ(ReadTestFile(Folder.File("Artist - Title.zip")), "the other package");
}

TEST_F(KernelVfat, TheLetterCaseOfTheFilesOwnNameChanges)
{
    WriteTestFile(Folder.File("night drive.zip"), "the package");

    EXPECT_EQ(Rename("night drive.zip", "Night Drive.zip").Result, TRenameResult::Renamed);
    // The exact spelling counts: a rename that did nothing would leave night drive.zip and could
    // still report success.
    EXPECT_EQ(Names(), std::vector<std::string>{"Night Drive.zip"});
    EXPECT_EQ(ReadTestFile(Folder.File("Night Drive.zip")), "the package");
}

// vfat would make "Title" of "Title.": the file would not get the name its row shows.
TEST_F(KernelVfat, ANameTheDriveWouldChangeIsRefusedBeforeItIsAsked)
{
    WriteTestFile(Folder.File("1a2f.zip"), "the package");
    // Supplies the FAT name rules to the batch, which would otherwise go by those of the real test
    // folder.
    TFatRuledFolders Folders;
    // The batch calls a rename with two paths, so the lambda adds the vfat calls. A name the batch
    // let through would then meet the driver's rules and not those of the real file system.
    const Platform::TRenameFunction RenameOnVfat = [this](const std::string& Source, const std::string& Target) {
        return Platform::RenameFileNoReplace(Source, Target, Vfat);
    };

    // Both requests name the same file. That works because the first is refused; had it been
    // renamed, the second would find its source gone.
    const Platform::TRenameBatchResult Result = Platform::RenameFiles(
        {{"1a2f.zip", Folder.File("1a2f.zip"), "Artist - Title."}, {"1a2f.zip", Folder.File("1a2f.zip"), "Re:Zero"}},
        Folders, RenameOnVfat);

    EXPECT_EQ(Result.RenameCounter, 0);
    // The lines below index both entries, so the test must stop here if one is missing.
    ASSERT_EQ(Result.NotRenamed.size(), 2u);
    EXPECT_EQ(Result.NotRenamed[0].Fault.Kind, TNameFaultKind::TrailingDot);
    EXPECT_EQ(Result.NotRenamed[1].Fault.Kind, TNameFaultKind::ReservedCharacter);
    EXPECT_EQ(Names(), std::vector<std::string>{"1a2f.zip"});
}
#endif

} // namespace
