#include "platform/scratchfolder.h"

#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "tests/support/scopedenvironment.h"
#include "tests/support/systemview.h"
#include "tests/support/testfolder.h"
#include "util/pathstyle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::TScratchFolder;

// TEMP names a folder of the test's own, so nothing lands in the real one.
class ScratchFolder : public testing::Test {
protected:
    TTestFolder Temp;
    TScopedEnvironment TempVariable{"TEMP", Platform::Utf8FromPath(Temp.Path())};

    bool TempIsEmpty() const { return fs::is_empty(Temp.Path()); }
};

TEST_F(ScratchFolder, IsMadeOnFirstUseInsideTemp)
{
    TScratchFolder Scratch;
    EXPECT_TRUE(TempIsEmpty());

    const std::string Path = Scratch.Path();

    EXPECT_TRUE(Platform::FolderExists(Path));
    EXPECT_EQ(Platform::PathFromUtf8(Path).parent_path(), Temp.Path());
    EXPECT_EQ(Scratch.Path(), Path);
    EXPECT_EQ(Platform::PathFromUtf8(Scratch.FilePath("info.dat")), Platform::PathFromUtf8(Path) / "info.dat");
}

// Whatever the temporary folder lets others do.
TEST_F(ScratchFolder, IsOpenToItsOwnerOnly)
{
    TScratchFolder Scratch;
#ifdef _WIN32
    const fs::path Path = Platform::PathFromUtf8(Scratch.Path());
    EXPECT_EQ(OtherAccountsLetIn(Path), std::vector<std::string>{});
    EXPECT_NE(AccountsLetIn(Path), std::vector<std::string>{});
    WriteTestFile(Scratch.FilePath("info.dat"), "{}");
    EXPECT_EQ(ReadTestFile(Scratch.FilePath("info.dat")), "{}");
#else
    EXPECT_EQ(fs::status(Scratch.Path()).permissions(), fs::perms::owner_all);
#endif
}

TEST_F(ScratchFolder, EachObjectHasItsOwnFolder)
{
    TScratchFolder First;
    TScratchFolder Second;
    EXPECT_NE(First.Path(), Second.Path());
}

TEST_F(ScratchFolder, GoesWithEverythingInIt)
{
    std::string Path;
    {
        TScratchFolder Scratch;
        Path = Scratch.Path();
        WriteTestFile(Scratch.FilePath("info.dat"), "{}");
        fs::create_directory(Platform::PathFromUtf8(Scratch.FilePath("Song")));
        WriteTestFile(Scratch.FilePath("Song/info.dat"), "{}");
    }
    EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Path)));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(ScratchFolder, RemoveLeavesRoomForAFreshFolder)
{
    TScratchFolder Scratch;
    const std::string First = Scratch.Path();
    WriteTestFile(Scratch.FilePath("info.dat"), "{}");

    Scratch.Remove();

    EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(First)));
    EXPECT_TRUE(Platform::FolderExists(Scratch.Path()));
}

// What a cleaner of the temporary folder, or someone in it, can leave at the
// folder's path while the program runs. Windows does not let them remove the
// folder, as the program holds it; wine lets them, as Linux does.
struct TSweep {
    const char* Name;
    bool (*Apply)(const fs::path& Folder); // whether the folder could be removed
    bool LeavesSomething;
};

bool RemoveFolder(const fs::path& Folder)
{
    std::error_code Error;
    fs::remove_all(Folder, Error);
    return !Error && !fs::exists(fs::symlink_status(Folder));
}

const TSweep Sweeps[] = {
    {"folder removed", [](const fs::path& Folder) { return RemoveFolder(Folder); }, false},
    {"folder removed and another made in its place",
     [](const fs::path& Folder) {
         if (!RemoveFolder(Folder))
             return false;
         fs::create_directory(Folder);
         WriteTestFile(Platform::Utf8FromPath(Folder / "planted"), "not ours");
         return true;
     },
     true},
#ifndef _WIN32
    {"folder replaced by a link to another folder",
     [](const fs::path& Folder) {
         if (!RemoveFolder(Folder))
             return false;
         fs::create_directory(Folder.parent_path() / "elsewhere");
         fs::create_directory_symlink("elsewhere", Folder);
         return true;
     },
     true},
#endif
};

TEST_F(ScratchFolder, AFolderSweptAwayIsMadeAnewAndWhatLiesThereIsLeftAlone)
{
    for (const TSweep& Sweep : Sweeps) {
        SCOPED_TRACE(Sweep.Name);
        std::string NewPath;
        fs::path OldPath;
        bool Swept = false;
        {
            TScratchFolder Scratch;
            OldPath = Platform::PathFromUtf8(Scratch.Path());
            Swept = Sweep.Apply(OldPath);

            // A package read right after the sweep goes through a new folder.
            std::string Content;
            EXPECT_EQ(Scratch.PassThrough("info-1.dat", "{}", Content), Platform::TPassThroughResult::Read);
            EXPECT_EQ(Content, "{}");
            NewPath = Scratch.Path();

            if (Swept) {
                EXPECT_NE(Platform::PathFromUtf8(NewPath), OldPath);
            } else {
                EXPECT_EQ(Platform::PathFromUtf8(NewPath), OldPath);
            }
            EXPECT_EQ(Platform::PathFromUtf8(NewPath).parent_path(), Temp.Path());
            WriteTestFile(Scratch.FilePath("info.dat"), "{}");
            EXPECT_EQ(ReadTestFile(Scratch.FilePath("info.dat")), "{}");
#ifndef _WIN32
            EXPECT_TRUE(Swept);
            EXPECT_EQ(fs::status(NewPath).permissions(), fs::perms::owner_all);
#endif
        }
        EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(NewPath)));
        EXPECT_EQ(fs::exists(fs::symlink_status(OldPath)), Swept && Sweep.LeavesSomething);
        if (Swept && Sweep.LeavesSomething && fs::is_directory(fs::symlink_status(OldPath))) {
            EXPECT_EQ(ReadTestFile(Platform::Utf8FromPath(OldPath / "planted")), "not ours");
            EXPECT_EQ(std::distance(fs::directory_iterator(OldPath), fs::directory_iterator()), 1);
        }
        for (const auto& Entry : fs::directory_iterator(Temp.Path()))
            fs::remove_all(Entry.path());
    }
}

// The readers of a drop share one object: when the folder is swept away,
// the first of them to notice makes it anew and the others use that one.
TEST_F(ScratchFolder, ThreadsThatFindItGoneAtOnceMakeOneNewFolder)
{
    TScratchFolder Scratch;
    constexpr int ThreadCount = 4;
    for (int Round = 0; Round < 20; ++Round) {
        SCOPED_TRACE(Round);
        // Windows keeps a folder held open from being removed: then the
        // threads find it in place.
        const bool Swept = RemoveFolder(Platform::PathFromUtf8(Scratch.Path()));
#ifndef _WIN32
        ASSERT_TRUE(Swept);
#endif
        (void)Swept;
        std::atomic<bool> Go{false};
        std::vector<std::string> Seen(ThreadCount);
        std::vector<std::thread> Threads;
        for (int Index = 0; Index < ThreadCount; ++Index) {
            Threads.emplace_back([&, Index] {
                while (!Go)
                    std::this_thread::yield();
                Seen[Index] = Scratch.FilePath("info-" + std::to_string(Index + 1) + ".dat");
                WriteTestFile(Seen[Index], "{}");
                Platform::RemoveFile(Seen[Index]);
            });
        }
        Go = true;
        for (std::thread& Thread : Threads)
            Thread.join();

        std::vector<fs::path> Folders;
        for (const auto& Entry : fs::directory_iterator(Temp.Path()))
            Folders.push_back(Entry.path());
        ASSERT_EQ(Folders.size(), 1u);
        for (const std::string& File : Seen)
            EXPECT_EQ(Platform::PathFromUtf8(File).parent_path(), Folders.front());
        EXPECT_TRUE(fs::is_empty(Folders.front()));
    }
    Scratch.Remove();
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(ScratchFolder, AMissingTempFolderIsMade)
{
    const std::string Missing = Platform::Utf8FromPath(Temp.Path() / "Temp");
    TScopedEnvironment MissingTemp("TEMP", Missing);
    TScratchFolder Scratch;

    EXPECT_EQ(Platform::PathFromUtf8(Scratch.Path()).parent_path(), Platform::PathFromUtf8(Missing));
}

// As the system's own temporary folder is written, and as TEMP often is.
TEST_F(ScratchFolder, ATempEndingInASeparatorGetsNoSecondOne)
{
    const std::string Separator = NativePathStyle == TPathStyle::Windows ? "\\" : "/";
    const std::string TempWithSeparator = Platform::Utf8FromPath(Temp.Path()) + Separator;
    TScopedEnvironment SeparatorTemp("TEMP", TempWithSeparator);
    TScratchFolder Scratch;

    const std::string Path = Scratch.Path();

    EXPECT_EQ(Path.substr(0, TempWithSeparator.size()), TempWithSeparator);
    EXPECT_EQ(Path.find_last_of(Separator), TempWithSeparator.size() - 1) << Path;
    EXPECT_TRUE(Platform::FolderExists(Path));
}

TEST_F(ScratchFolder, ATempBeyondAsciiIsUsed)
{
    const std::string FolderName = "J\xC3\xBCrgen \xE5\xA4\x9C";
    const std::string Missing = Platform::Utf8FromPath(Temp.Path() / Platform::PathFromUtf8(FolderName));
    TScopedEnvironment MissingTemp("TEMP", Missing);
    TScratchFolder Scratch;

    WriteTestFile(Scratch.FilePath("info.dat"), "{}");

    EXPECT_EQ(Platform::PathFromUtf8(Scratch.Path()).parent_path(), Platform::PathFromUtf8(Missing));
#ifdef _WIN32
    EXPECT_EQ(SystemNamesIn(Temp.Path()), std::vector<std::wstring>{L"J\u00FCrgen \u591C"});
#endif
}

TEST_F(ScratchFolder, ATempBelowAFileFailsNamingThePath)
{
    WriteTestFile(Platform::Utf8FromPath(Temp.Path() / "file"), "");
    const std::string Unusable = Platform::Utf8FromPath(Temp.Path() / "file" / "Temp");
    TScopedEnvironment BadTemp("TEMP", Unusable);
    TScratchFolder Scratch;

    try {
        Scratch.Path();
        FAIL() << "no error for " << Unusable;
    } catch (const TFileError& Error) {
        EXPECT_NE(std::string(Error.what()).find(Unusable), std::string::npos) << Error.what();
    }
}

// TEMP unset and TEMP empty both hand over to TMP.
class ScratchFolderWithoutTemp : public testing::TestWithParam<std::optional<std::string>> {};

TEST_P(ScratchFolderWithoutTemp, UsesTmp)
{
    TTestFolder Tmp;
    TScopedEnvironment TmpVariable("TMP", Platform::Utf8FromPath(Tmp.Path()));
    TScopedEnvironment TempVariable("TEMP", GetParam());
    TScratchFolder Scratch;

    EXPECT_EQ(Platform::PathFromUtf8(Scratch.Path()).parent_path(), Tmp.Path());
}

INSTANTIATE_TEST_SUITE_P(Temp, ScratchFolderWithoutTemp, testing::Values(std::nullopt, std::string()),
                         [](const auto& Info) { return Info.param ? "Empty" : "Unset"; });

} // namespace
