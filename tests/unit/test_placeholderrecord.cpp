/*
 * Checks the cleanup of a placeholder file left behind by a rename that was cut short. A record
 * notes the path and a mark; RemoveLeftPlaceholder reads it later, deletes the file at that path
 * if it can be told to be the placeholder, and deletes the record as well. Each table row puts
 * something different at the path after the note and states the answer expected and whether the
 * file stays. Outside Windows a last test runs a real placeholder rename and then the cleanup.
 */
#include "platform/placeholderrecord.h"

#include "platform/filesystem.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>

#ifndef _WIN32
#include "platform/posix/renamefile_posix.h"
#endif

namespace {

namespace fs = std::filesystem;
using Platform::TLeftPlaceholder;

const std::string Mark = "VorskRenamer placeholder 0123456789abcdef0123456789abcdef\n";

// What lies at the noted name when the next start reads the record.
struct TLeftCase {
    const char* Name;
    void (*Leave)(const TTestFolder& Folder, const std::string& Path);
    TLeftPlaceholder Result;
    bool Stays; // the file at the name is still there afterwards
};

void PrintTo(const TLeftCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class LeftPlaceholder : public testing::TestWithParam<TLeftCase> {
protected:
    TTestFolder Folder;
};

TEST_P(LeftPlaceholder, IsRemovedOnlyWhenItIsTheFileMade)
{
    const std::string Record = Folder.File("record");
    const std::string Path = Folder.File("Artist - Title.zip");
    // The note must come before Leave: an empty file passes for the placeholder when it is written
    // after the note, but not when it is dated before it.
    Platform::TPlaceholderRecord(Record).Note(Path, Mark);
    GetParam().Leave(Folder, Path);

    EXPECT_EQ(Platform::RemoveLeftPlaceholder(Record), GetParam().Result);

    std::error_code Error;
    // symlink_status does not follow a link, so this asks about the name itself and not about what
    // a link leads to.
    EXPECT_EQ(fs::exists(fs::symlink_status(Platform::PathFromUtf8(Path), Error)), GetParam().Stays);
    // The record goes whatever the answer was, so the same note is not acted on twice.
    EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Record)));
}

// A file that holds anything must hold the mark itself; the same length is not enough. An empty
// file is judged by its time, and a link does not count even when it leads to the mark.
const TLeftCase Leftovers[] = {
    {"MarkedPlaceholder", [](const TTestFolder&, const std::string& Path) { WriteTestFile(Path, Mark); },
     TLeftPlaceholder::Removed, false},
    // The run ended between making the placeholder and writing it.
    {"EmptyPlaceholderMadeAfterTheNote", [](const TTestFolder&, const std::string& Path) { WriteTestFile(Path, ""); },
     TLeftPlaceholder::Removed, false},
    {"ThePackageMovedOntoIt",
     [](const TTestFolder&, const std::string& Path) { WriteTestFile(Path, "the package"); },
     TLeftPlaceholder::NotThere, true},
    {"AnotherFileOfTheSameSize",
     [](const TTestFolder&, const std::string& Path) { WriteTestFile(Path, std::string(Mark.size(), 'x')); },
     TLeftPlaceholder::NotThere, true},
    {"AnEmptyFileFromBeforeTheNote",
     [](const TTestFolder&, const std::string& Path) {
         WriteTestFile(Path, "");
         // An hour is far more than the coarseness of file times, so the file is clearly older
         // than the note.
         fs::last_write_time(Platform::PathFromUtf8(Path), fs::file_time_type::clock::now() - std::chrono::hours(1));
     },
     TLeftPlaceholder::NotThere, true},
    {"NothingThere", [](const TTestFolder&, const std::string&) {}, TLeftPlaceholder::NotThere, false},
#ifndef _WIN32
    {"ALinkToAMarkedFile",
     [](const TTestFolder& Folder, const std::string& Path) {
         WriteTestFile(Folder.File("elsewhere"), Mark);
         fs::create_symlink(Folder.File("elsewhere"), Path);
     },
     TLeftPlaceholder::NotThere, true},
#endif
};

INSTANTIATE_TEST_SUITE_P(Leftovers, LeftPlaceholder, testing::ValuesIn(Leftovers),
                         [](const testing::TestParamInfo<TLeftCase>& Info) { return std::string(Info.param.Name); });

TEST(LeftPlaceholderRecord, NoRecordNoRemoval)
{
    TTestFolder Folder;
    EXPECT_EQ(Platform::RemoveLeftPlaceholder(Folder.File("record")), TLeftPlaceholder::NoRecord);
    // An empty record names no path. It gives the same answer as a missing one, but the file is
    // still cleared away.
    WriteTestFile(Folder.File("record"), "");
    EXPECT_EQ(Platform::RemoveLeftPlaceholder(Folder.File("record")), TLeftPlaceholder::NoRecord);
    EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Folder.File("record"))));
}

#ifndef _WIN32
// The placeholder way notes each placeholder before it makes it, and the
// name that holds the package afterwards is never taken for it.
TEST(LeftPlaceholderRecord, ThePlaceholderWayNotesItsPlaceholderAndARenamedPackageStays)
{
    TTestFolder Folder;
    // Calls is given the address of Record, so Record is declared first and outlives it.
    Platform::TPlaceholderRecord Record(Folder.File("record"));
    Platform::TRenameCalls Calls(&Record);
    WriteTestFile(Folder.File("1a2f.zip"), "the package");

    const Platform::TRenameOutcome Outcome =
        Platform::PlaceholderRenameNoReplace(Folder.File("1a2f.zip"), Folder.File("new.zip"), Calls);

    ASSERT_TRUE(Outcome.Succeeded()) << Outcome.SystemReason;
    // A successful rename leaves the note in place, so the cleanup still reads it and has to tell
    // the package from the placeholder.
    const std::string Noted = ReadTestFile(Record.Path());
    EXPECT_TRUE(Noted.starts_with("VorskRenamer placeholder ")) << Noted;
    EXPECT_NE(Noted.find(Folder.File("new.zip")), std::string::npos) << Noted;
    EXPECT_EQ(Platform::RemoveLeftPlaceholder(Record.Path()), TLeftPlaceholder::NotThere);
    EXPECT_EQ(ReadTestFile(Folder.File("new.zip")), "the package");
}
#endif

} // namespace
