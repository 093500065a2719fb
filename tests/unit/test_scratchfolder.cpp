#include "scratchfolder.h"

#include "fileerror.h"
#include "filesystem.h"
#include "pathstyle.h"
#include "scopedenvironment.h"
#include "systemview.h"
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
