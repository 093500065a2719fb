#include "scratchfolder.h"

#include "fileerror.h"
#include "filesystem.h"
#include "scopedenvironment.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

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

#ifndef _WIN32
TEST_F(ScratchFolder, IsOpenToItsOwnerOnly)
{
    TScratchFolder Scratch;
    EXPECT_EQ(fs::status(Scratch.Path()).permissions(), fs::perms::owner_all);
}
#endif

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

TEST_F(ScratchFolder, AMissingTempFolderIsMade)
{
    const std::string Missing = Platform::Utf8FromPath(Temp.Path() / "Temp");
    TScopedEnvironment MissingTemp("TEMP", Missing);
    TScratchFolder Scratch;

    EXPECT_EQ(Platform::PathFromUtf8(Scratch.Path()).parent_path(), Platform::PathFromUtf8(Missing));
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

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Temp, ScratchFolderWithoutTemp, testing::Values(std::nullopt));
#else
INSTANTIATE_TEST_SUITE_P(Temp, ScratchFolderWithoutTemp, testing::Values(std::nullopt, std::string()),
                         [](const auto& Info) { return Info.param ? "Empty" : "Unset"; });
#endif

} // namespace
