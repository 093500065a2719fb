// vorsk-rename on an exFAT drive (a USB stick or SD card) mounted through its
// FUSE driver: the names follow the drive's rules, as in the window, and a
// revert gives every file back.

#include "platform/filesystem.h"
#include "tests/cli/programrun.h"
#include "tests/support/cannotrun.h"
#include "tests/support/mountedimage.h"
#include "tests/support/testfolder.h"
#include "tests/support/testzip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// Keys each file's bytes by its name, so one comparison of two results checks names and contents
// together, whatever order the folder lists its entries in. Subfolders are not descended into.
std::map<std::string, std::string> Contents(const std::string& Folder)
{
    std::map<std::string, std::string> Files;
    for (const auto& Entry : fs::directory_iterator(Folder))
        Files[Entry.path().filename().string()] = ReadTestFile(Entry.path().string());
    return Files;
}

TEST(VorskRenameOnExfat, ProposesRenamesAndRevertsUnderTheDrivesRules)
{
    TTestFolder Folder;
    // Declared after the folder that holds it, so it is destroyed first and the drive is unmounted
    // before the folder object goes.
    TMountedImage Image(TMountedImage::TKind::ExfatThroughExfatFuse, Folder.Path());
    if (!Image.Mounted())
        VORSK_CANNOT_RUN("cannot mount an exFAT image: " + Image.Failure());
    // Lies beside the mount point, not on the drive, so the packages made here and the later
    // run.json stay out of Contents(Image.Path()).
    const fs::path Capture = Folder.Path() / "capture";
    fs::create_directory(Capture);
    // Written here first, then copied with plain writes: the archive writer
    // seeks, which not every FUSE driver takes.
    const std::vector<std::pair<std::string, std::string>> Packages{
        {"1a2f.zip", TestInfoDat("Night Drive", "Some Artist", "Mapper", {"Easy", "Expert"})},
        {"2b3c.zip", TestInfoDat("NIGHT DRIVE", "SOME ARTIST", "Mapper", {"EASY", "EXPERT"})},
        {"q.zip", TestInfoDat("Why?", "Who", "Mapper", {})},
        {"u.zip", TestInfoDat("\xC3\x9C" "ber", "\xC3\x89" "t\xC3\xA9", "Mapper", {})}};
    // 2b3c.zip repeats 1a2f.zip in capitals, so both propose one name where letter case is
    // ignored. The title in q.zip ends in a question mark.
    for (const auto& [Name, InfoDat] : Packages) {
        WriteTestPackage(Platform::Utf8FromPath(Capture / Name), InfoDat);
        WriteTestFile(Image.File(Name), ReadTestFile(Platform::Utf8FromPath(Capture / Name)));
        fs::remove(Capture / Name);
    }
    const auto Before = Contents(Image.Path());

    const TProgramRun Planned = RunProgram(VORSK_RENAME_PROGRAM, {"."}, Image.Path(), Capture);
    // With two of the four rows blocked the status is 1, here and after --apply, which still
    // renames the two ready rows.
    EXPECT_EQ(Planned.Status, 1);
    EXPECT_EQ(Planned.Output,
              "ready       ./1a2f.zip -> Some Artist - Night Drive (Easy,Expert).zip\n"
              "blocked     ./2b3c.zip -> SOME ARTIST - NIGHT DRIVE (EASY,EXPERT).zip\n"
              "              A ticked row higher in the list proposes the same name; that row's file gets it.\n"
              "blocked     ./q.zip -> Who - Why?.zip\n"
              "              The name holds \"?\", which Windows does not allow in file names (the folder is on a "
              "drive of type exFAT).\n"
              "ready       ./u.zip -> \xC3\x89t\xC3\xA9 - \xC3\x9C" "ber.zip\n"
              "\n"
              "4 song packages: 2 can be renamed, 2 cannot, 0 already have their names.\n");
    EXPECT_EQ(Contents(Image.Path()), Before);

    const TProgramRun Applied = RunProgram(VORSK_RENAME_PROGRAM, {"--apply", "--json", "."}, Image.Path(), Capture);
    EXPECT_EQ(Applied.Status, 1) << Applied.Errors;
    // The expected state starts from the snapshot, so the two blocked packages must keep their
    // names and bytes.
    auto Renamed = Before;
    Renamed["Some Artist - Night Drive (Easy,Expert).zip"] = Renamed["1a2f.zip"];
    // The literal is split after \x9C because b and e are hex digits and would otherwise extend
    // the escape.
    Renamed["\xC3\x89t\xC3\xA9 - \xC3\x9C" "ber.zip"] = Renamed["u.zip"];
    // Erased only after the copies above, since indexing a missing key would insert an empty
    // entry.
    Renamed.erase("1a2f.zip");
    Renamed.erase("u.zip");
    EXPECT_EQ(Contents(Image.Path()), Renamed);

    // The JSON that the applying run printed is the record from which the revert takes its
    // renames.
    WriteTestFile(Platform::Utf8FromPath(Capture / "run.json"), Applied.Output);
    const TProgramRun Reverted = RunProgram(VORSK_RENAME_PROGRAM, {"--revert", Platform::Utf8FromPath(Capture / "run.json")},
                                            Image.Path(), Capture);
    EXPECT_EQ(Reverted.Status, 0) << Reverted.Output << Reverted.Errors;
    EXPECT_EQ(Contents(Image.Path()), Before);
}

} // namespace
