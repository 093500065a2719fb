/*
 * Checks how a path is cut into folder and file name and joined again with a new name, under
 * Windows and POSIX rules, and which path lengths and new names pass. One table of paths serves
 * two tests: the first passes the style and so runs all rows on either platform, the second leaves
 * it out and runs just the rows of the platform it is built for. On Windows a further test takes
 * the joined paths to the disk with real renames.
 */
#include "util/pathparts.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/renamefile.h"
#include "tests/support/systemview.h"
#include "tests/support/testfolder.h"

#include <algorithm>
#endif

namespace {

struct TPathCase {
    const char* Name;
    TPathStyle Style;
    std::string Path;
    std::string FileName;
    // Comes without the separator before the name, except for a root, which keeps it; empty for a
    // bare name.
    std::string Folder;
    std::string Target; // for the new name "N.zip"
};

class PathParts : public testing::TestWithParam<TPathCase> {};

TEST_P(PathParts, CutsThePathAndJoinsTheNewName)
{
    const TPathCase& Case = GetParam();
    EXPECT_EQ(FileNamePart(Case.Path, Case.Style), Case.FileName);
    EXPECT_EQ(FolderPart(Case.Path, Case.Style), Case.Folder);
    EXPECT_EQ(TargetPath(Case.Path, "N.zip", Case.Style), Case.Target);
}

const TPathCase PathCases[] = {
    TPathCase{"WindowsFolder", TPathStyle::Windows, "C:\\Songs\\1a2f.zip", "1a2f.zip", "C:\\Songs",
              "C:\\Songs\\N.zip"},
    TPathCase{"WindowsDriveRoot", TPathStyle::Windows, "D:\\1a2f.zip", "1a2f.zip", "D:\\", "D:\\\\N.zip"},
    TPathCase{"WindowsNetworkShare", TPathStyle::Windows, "\\\\server\\share\\x.zip", "x.zip",
              "\\\\server\\share", "\\\\server\\share\\N.zip"},
    TPathCase{"WindowsForwardSlashes", TPathStyle::Windows, "C:/Songs/x.zip", "x.zip", "C:/Songs",
              "C:/Songs\\N.zip"},
    TPathCase{"WindowsDriveWithoutSeparator", TPathStyle::Windows, "C:x.zip", "x.zip", "C:", "C:\\N.zip"},
    TPathCase{"WindowsColonCutsTheName", TPathStyle::Windows, "Re:Zero.zip", "Zero.zip", "Re:",
              "Re:\\N.zip"},
    TPathCase{"WindowsBareName", TPathStyle::Windows, "x.zip", "x.zip", "", "N.zip"},
    TPathCase{"PosixColonIsPartOfTheName", TPathStyle::Posix, "Re:Zero.zip", "Re:Zero.zip", "", "N.zip"},
    TPathCase{"PosixBackslashIsPartOfTheName", TPathStyle::Posix, "/a/b\\c.zip", "b\\c.zip", "/a", "/a/N.zip"},
    TPathCase{"PosixRoot", TPathStyle::Posix, "/x.zip", "x.zip", "/", "/N.zip"},
    TPathCase{"PosixFolder", TPathStyle::Posix, "/a/b/x.zip", "x.zip", "/a/b", "/a/b/N.zip"},
    TPathCase{"PosixJapaneseFolder", TPathStyle::Posix, "/\xE6\x9B\xB2/x.zip", "x.zip", "/\xE6\x9B\xB2",
              "/\xE6\x9B\xB2/N.zip"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PathParts, testing::ValuesIn(PathCases),
                         [](const testing::TestParamInfo<TPathCase>& Info) { return std::string(Info.param.Name); });

// The program calls these without a style: this platform's paths must be cut
// as its own.
TEST(PathPartsNative, TheDefaultIsThisPlatformsStyle)
{
    for (const TPathCase& Case : PathCases) {
        if (Case.Style != NativePathStyle)
            continue;
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(FileNamePart(Case.Path), Case.FileName);
        EXPECT_EQ(FolderPart(Case.Path), Case.Folder);
        EXPECT_EQ(TargetPath(Case.Path, "N.zip"), Case.Target);
    }
}

#ifdef _WIN32
// The target of a real file, given by its drive-letter path with either
// separator, lies in the file's folder; a doubled separator, as the join
// makes after a drive's root folder, counts as one.
TEST(PathPartsNative, TheTargetOfAFileLiesInItsFolder)
{
    TTestFolder Folder;
    const std::string Backslashed = Folder.File("1a2f.zip");
    // The steps below are about drive-letter paths, so a test folder with any other kind of path
    // ends the test here.
    ASSERT_EQ(Backslashed.substr(1, 2), ":\\") << Backslashed;
    WriteTestFile(Backslashed, "the package");
    std::string Slashed = Backslashed;
    std::replace(Slashed.begin(), Slashed.end(), '\\', '/');

    // Each step renames the file that the step before it left, so their order matters. The doubled
    // separator is written by hand, because FolderPart gives a folder below the root without its
    // separator.
    const struct {
        std::string Source;
        std::string Target;
        const wchar_t* Listed;
    } Steps[] = {
        {Backslashed, TargetPath(Backslashed, "Artist - Title.zip"), L"Artist - Title.zip"},
        {Folder.File("Artist - Title.zip"), FolderPart(Backslashed) + "\\\\Doubled.zip", L"Doubled.zip"},
        {Folder.File("Doubled.zip"), TargetPath(Slashed, "Slashed.zip"), L"Slashed.zip"},
    };
    for (const auto& Step : Steps) {
        SCOPED_TRACE(Step.Target);
        const Platform::TRenameOutcome Outcome = Platform::RenameFileNoReplace(Step.Source, Step.Target);
        EXPECT_TRUE(Outcome.Succeeded()) << Outcome.SystemReason;
        // One exact name in the list shows both that the file landed in this folder and that its
        // old name is gone.
        EXPECT_EQ(SystemNamesIn(Folder.Path()), std::vector<std::wstring>{Step.Listed});
        EXPECT_EQ(ReadTestFile(Step.Target), "the package");
    }
}
#endif

TEST(PathFitsSystem, UpToTheSystemsLimit)
{
    // Linux counts bytes, up to PATH_MAX with its NUL.
    EXPECT_TRUE(PathFitsSystem("/" + std::string(4094, 'a'), TPathStyle::Posix));
    // A slash and 4095 letters are 4096 bytes, and the NUL makes 4097, one over PATH_MAX; the path
    // above fills it exactly.
    EXPECT_FALSE(PathFitsSystem("/" + std::string(4095, 'a'), TPathStyle::Posix));
    // Windows counts UTF-16 units, up to MAX_PATH with its NUL: a CJK
    // character is three bytes but one unit.
    const std::string Folder = "C:\\";
    std::string Cjk;
    for (int Character = 0; Character < 256; ++Character)
        Cjk += "\xE5\xA4\x9C";
    // Three units of folder, 256 characters and the NUL make 260. Counted in bytes it would be 772
    // and fail.
    EXPECT_TRUE(PathFitsSystem(Folder + Cjk, TPathStyle::Windows));
    EXPECT_FALSE(PathFitsSystem(Folder + Cjk + "x", TPathStyle::Windows));
}

struct TSeparatorCase {
    const char* Name;
    std::string NewFileName;
    bool Holds;
};

class HoldsSeparator : public testing::TestWithParam<TSeparatorCase> {};

TEST_P(HoldsSeparator, OnEveryPlatform)
{
    // No style is passed: a backslash counts on Linux too, though FileNamePart leaves it in a
    // POSIX name. A colon does not count, though it cuts a Windows path.
    EXPECT_EQ(HoldsDirectorySeparator(GetParam().NewFileName), GetParam().Holds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HoldsSeparator,
    testing::Values(TSeparatorCase{"Slash", "Left/Right - Why.zip", true},
                    TSeparatorCase{"Backslash", "AC\\DC - Song.zip", true},
                    TSeparatorCase{"SlashAtTheEnd", "Artist - Title/", true},
                    TSeparatorCase{"Colon", "Re:Zero - Song.zip", false},
                    TSeparatorCase{"Plain", "Artist - Title (Hard).zip", false},
                    TSeparatorCase{"Empty", "", false}),
    [](const testing::TestParamInfo<TSeparatorCase>& Info) { return std::string(Info.param.Name); });

} // namespace
