/*
 * Checks what CollectInputFiles makes of paths and folders on a real disk: which files it gives,
 * in what order, how their paths are spelled, and what it tells of a path it cannot read. Each
 * test fills the fixture's folder through Make, calls the collector, and compares the paths that
 * PathsOf draws from the result with ones built by In. Names travel as UTF-8 and become file
 * system paths for each join, so that the platform's own separator stands in the expected paths
 * too.
 */
#include "cli/inputfiles.h"

#include "platform/filesystem.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

class InputFiles : public testing::Test {
protected:
    std::string Make(const std::string& RelativePath)
    {
        const fs::path Path = Folder.Path() / Platform::PathFromUtf8(RelativePath);
        // A name such as "sub/z.zip" lies in a folder that is not there yet, and the write needs
        // it; for a folder that exists the call does nothing.
        fs::create_directories(Path.parent_path());
        WriteTestFile(Platform::Utf8FromPath(Path), "file");
        return Platform::Utf8FromPath(Path);
    }

    std::vector<std::string> PathsOf(const TInputFiles& Files) const
    {
        std::vector<std::string> Paths;
        for (const TInputFile& File : Files.Files)
            Paths.push_back(File.Path);
        return Paths;
    }

    std::string Root() const { return Platform::Utf8FromPath(Folder.Path()); }
    // The parameter Folder hides the fixture's member of that name, so the join starts at the
    // folder passed in. Calls can be nested to go deeper.
    std::string In(const std::string& Folder, const std::string& Name) const
    {
        return Platform::Utf8FromPath(Platform::PathFromUtf8(Folder) / Platform::PathFromUtf8(Name));
    }

    TTestFolder Folder;
};

// The bytes of the names decide, not the locale: capitals before small
// letters, digits before both, names beyond ASCII last. (No two names differ
// in letter case alone: on Windows they would be one file.)
TEST_F(InputFiles, AFolderGivesItsFilesInTheOrderOfTheirNamesBytes)
{
    for (const char* Name : {"b.zip", "C.zip", "a.zip", "10.zip", "9.zip", "\xC3\xA9.zip", "a b.zip", "sub/z.zip"})
        Make(Name);
    const TInputFiles Files = CollectInputFiles({Root()}, false);
    // Digits are compared as bytes, not as numbers, so "10" comes before "9"; the blank (0x20)
    // sorts below the dot (0x2E), so "a b.zip" comes before "a.zip". The file in "sub" is left out
    // because the search is not recursive.
    EXPECT_EQ(PathsOf(Files), (std::vector<std::string>{In(Root(), "10.zip"), In(Root(), "9.zip"),
                                                         In(Root(), "C.zip"), In(Root(), "a b.zip"),
                                                         In(Root(), "a.zip"), In(Root(), "b.zip"),
                                                         In(Root(), "\xC3\xA9.zip")}));
    EXPECT_TRUE(Files.Problems.empty());
}

TEST_F(InputFiles, RecursiveTakesEachFoldersFilesAtThePlaceOfItsName)
{
    for (const char* Name : {"a.zip", "m/b.zip", "m/n/c.zip", "m/d.zip", "z.zip"})
        Make(Name);
    fs::create_directory(Folder.Path() / "empty");
    const TInputFiles Files = CollectInputFiles({Root()}, true);
    const std::string M = In(Root(), "m");
    // "m" sorts between "a.zip" and "z.zip", so all that lies under it stands there; inside it,
    // "n" comes after "d.zip".
    EXPECT_EQ(PathsOf(Files), (std::vector<std::string>{In(Root(), "a.zip"), In(M, "b.zip"), In(M, "d.zip"),
                                                         In(In(M, "n"), "c.zip"), In(Root(), "z.zip")}));
}

TEST_F(InputFiles, PathsKeepTheirOrderAndFoldersAreJoinedAsGiven)
{
    Make("songs/b.zip");
    Make("songs/a.zip");
    const std::string Single = Make("x.zip");
    const std::string Songs = In(Root(), "songs");
    // The folder is passed with a separator at its end, and the expected paths show that no second
    // one is added.
    const std::string WithSeparator = Songs + (Songs.find('\\') != std::string::npos ? "\\" : "/");
    const TInputFiles Files = CollectInputFiles({Single, WithSeparator, Single}, false);
    // Single was given twice and comes twice: repeated paths are not merged.
    EXPECT_EQ(PathsOf(Files),
              (std::vector<std::string>{Single, WithSeparator + "a.zip", WithSeparator + "b.zip", Single}));
}

TEST_F(InputFiles, APathThatCannotBeReadIsAProblemAndTheOthersGoOn)
{
    const std::string Present = Make("a.zip");
    const std::string Missing = In(Root(), "missing.zip");
    // The missing path goes first, so a collector that stopped at its first failure would lose
    // Present.
    const TInputFiles Files = CollectInputFiles({Missing, Present}, false);
    EXPECT_EQ(PathsOf(Files), std::vector<std::string>{Present});
    ASSERT_EQ(Files.Problems.size(), 1u);
    EXPECT_EQ(Files.Problems[0].Path, Missing);
    EXPECT_FALSE(Files.Problems[0].Reason.empty());
}

#ifndef _WIN32
TEST_F(InputFiles, LinksToFoldersAreNotFollowedInsideAFolderButAPipeIsCounted)
{
    Make("real/a.zip");
    fs::create_directory_symlink(Folder.Path() / "real", Folder.Path() / "loop");
    // This link leads from inside "real" back to the top, so a walk that followed it would go
    // round in circles.
    fs::create_directory_symlink(Folder.Path(), Folder.Path() / "real" / "back");
    fs::create_symlink(Folder.Path() / "real" / "a.zip", Folder.Path() / "link.zip");
    ASSERT_EQ(::mkfifo((Folder.Path() / "pipe.zip").c_str(), 0600), 0);

    const TInputFiles Files = CollectInputFiles({Root()}, true);
    ASSERT_EQ(Files.Files.size(), 3u);
    EXPECT_EQ(Files.Files[0].Path, In(Root(), "link.zip"));
    // For a link to a file, Regular tells of the file it leads to.
    EXPECT_TRUE(Files.Files[0].Regular);
    EXPECT_EQ(Files.Files[1].Path, In(Root(), "pipe.zip"));
    EXPECT_FALSE(Files.Files[1].Regular);
    EXPECT_EQ(Files.Files[2].Path, In(In(Root(), "real"), "a.zip"));

    // A link named as a PATH is followed.
    EXPECT_EQ(PathsOf(CollectInputFiles({In(Root(), "loop")}, false)),
              std::vector<std::string>{In(In(Root(), "loop"), "a.zip")});
}
#endif

} // namespace
