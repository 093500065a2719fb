/*
 * Checks, by looking at what lies on disk under TEMP, that readers get separate scratch folders no
 * sooner than they need them, and that closing the set clears them for good.
 */
#include "platform/scratchfolderset.h"

#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "tests/support/scopedenvironment.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using Platform::TScratchFolderSet;

// TEMP names a folder of the test's own, so nothing lands in the real one.
class ScratchFolderSet : public testing::Test {
protected:
    TTestFolder Temp;
    // Must stay below Temp: members are initialised in order of declaration, and this one reads
    // Temp's path.
    TScopedEnvironment TempVariable{"TEMP", Platform::Utf8FromPath(Temp.Path())};
};

TEST_F(ScratchFolderSet, EachReaderHasAFolderOfItsOwnMadeOnItsFirstUse)
{
    TScratchFolderSet Folders(3);
    EXPECT_TRUE(fs::is_empty(Temp.Path()));

    std::string Content;
    EXPECT_EQ(Folders[1].PassThrough("info.dat", "{}", Content), Platform::TPassThroughResult::Read);
    // Reader 1 alone has been used, so one entry shows that readers 0 and 2 have no folder yet.
    EXPECT_EQ(std::distance(fs::directory_iterator(Temp.Path()), fs::directory_iterator()), 1);

    std::set<fs::path> Paths;
    for (int Reader = 0; Reader < Folders.Count(); ++Reader) {
        const fs::path Path = Platform::PathFromUtf8(Folders[Reader].Path());
        EXPECT_EQ(Path.parent_path(), Temp.Path());
        Paths.insert(Path);
    }
    // The set drops duplicates: two readers sharing a folder would leave 2 paths.
    EXPECT_EQ(Paths.size(), 3u);
}

TEST_F(ScratchFolderSet, CloseRemovesEveryFolderAndNoneIsMadeAfterwards)
{
    TScratchFolderSet Folders(2);
    // A file inside makes Close remove a folder that isn't empty.
    WriteTestFile(Folders[0].FilePath("info.dat"), "{}");
    Folders[1].Path();

    EXPECT_TRUE(Folders.Close(std::chrono::milliseconds(0)));

    EXPECT_TRUE(fs::is_empty(Temp.Path()));
    std::string Content;
    EXPECT_THROW(Folders[1].PassThrough("info.dat", "{}", Content), TFileError);
    EXPECT_TRUE(fs::is_empty(Temp.Path()));
}

} // namespace
