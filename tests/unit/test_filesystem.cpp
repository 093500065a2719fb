/*
 * Runs the Platform file functions against the real file system: choosing the temporary folder,
 * writing, reading and removing whole files, and passing text through a new file. The file tests
 * each work in a TTestFolder of their own, while the temporary folder cases set environment
 * variables instead. Failures are expected as a TFileError, but a path that is already taken is an
 * ordinary result of PassThroughNewFile. What is checked about links, permissions and system names
 * depends on the platform.
 */
#include "platform/filesystem.h"

#include "platform/fileerror.h"
#include "tests/support/scopedenvironment.h"
#include "tests/support/systemview.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct TTemporaryFolderCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* Name;
    // std::nullopt stands for a variable that is not set, "" for one set to nothing; the search is
    // expected to pass over both.
    std::optional<std::string> Temp;
    std::optional<std::string> Tmp;
    std::optional<std::string> TmpDir;
    std::string Expected;
};

class TemporaryFolder : public testing::TestWithParam<TTemporaryFolderCase> {};

TEST_P(TemporaryFolder, FollowsTempThenTmp)
{
    const TTemporaryFolderCase& Case = GetParam();
    // All three variables are set up in each case, since one inherited from the machine would
    // otherwise decide the result. The objects have names so that they live until the call below
    // has read the environment.
    TScopedEnvironment Temp("TEMP", Case.Temp);
    TScopedEnvironment Tmp("TMP", Case.Tmp);
    TScopedEnvironment TmpDir("TMPDIR", Case.TmpDir);

    EXPECT_EQ(Platform::TemporaryFolder(), Case.Expected);
}

const TTemporaryFolderCase TemporaryFolderCases[] = {
    {"TempFirst", "/t/temp", "/t/tmp", "/t/tmpdir", "/t/temp"},
    {"TmpWhenTempUnset", std::nullopt, "/t/tmp", "/t/tmpdir", "/t/tmp"},
    {"TmpWhenTempEmpty", "", "/t/tmp", std::nullopt, "/t/tmp"},
    {"TempBeyondAscii", "C:\\Users\\J\xC3\xBCrgen\\\xE5\xA4\x9C\\Temp", "/t/tmp", std::nullopt,
     "C:\\Users\\J\xC3\xBCrgen\\\xE5\xA4\x9C\\Temp"},
#ifndef _WIN32
    {"TmpDirWhenNeitherIsSet", std::nullopt, "", "/t/tmpdir", "/t/tmpdir"},
    {"SlashTmpWhenNothingIsSet", std::nullopt, std::nullopt, std::nullopt, "/tmp"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Environment, TemporaryFolder, testing::ValuesIn(TemporaryFolderCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RemoveFile, RemovesAFileButNeverAFolder)
{
    TTestFolder Folder;
    const std::string File = Folder.File("info.dat");
    // Left empty on purpose: a plain remove can delete an empty folder on POSIX, so only a check
    // of what the path is keeps this one.
    const std::string EmptyFolder = Folder.File("info");
    WriteTestFile(File, "{}");
    fs::create_directory(Platform::PathFromUtf8(EmptyFolder));

    Platform::RemoveFile(File);
    Platform::RemoveFile(EmptyFolder);
    // Nothing lies at this path, and that must not be an error: an exception here would fail the
    // test.
    Platform::RemoveFile(Folder.File("never there"));

    EXPECT_FALSE(Platform::FileExists(File));
    EXPECT_TRUE(Platform::FolderExists(EmptyFolder));
}

TEST(WholeFile, WritesAndReadsBackEveryByte)
{
    TTestFolder Folder;
    const std::string File = Folder.File("\xE6\x9B\xB2.dat");
    // Each odd part catches a different loss: a reader that strips the byte order mark, text mode
    // that changes "\r\n", and C string handling that stops at the zero byte. The s suffix keeps
    // what follows that zero.
    const std::string Data = "\xEF\xBB\xBF{\"_songName\":\"A\"}\r\n\0\xFF"s;

    Platform::WriteWholeFile(File, Data);
    EXPECT_EQ(Platform::ReadWholeFile(File), Data);

    // Shorter than what the file held, so a write that did not cut the old content off would leave
    // its tail behind.
    Platform::WriteWholeFile(File, "short");
    EXPECT_EQ(Platform::ReadWholeFile(File), "short");
}

TEST(WholeFile, AFailureNamesTheFile)
{
    TTestFolder Folder;
    const std::string Missing = Folder.File("missing/info.dat");

    // The plus turns each lambda into a plain function pointer; without it the two would have
    // different types and could not share one list.
    for (auto Operation : {+[](const std::string& Path) { Platform::ReadWholeFile(Path); },
                           +[](const std::string& Path) { Platform::WriteWholeFile(Path, "{}"); }}) {
        try {
            Operation(Missing);
            // Without this line a call that throws nothing would pass unnoticed.
            ADD_FAILURE() << "no error for " << Missing;
        } catch (const TFileError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Missing), std::string::npos) << Error.what();
        }
    }
}

TEST(PassThroughNewFile, GivesBackEveryByteAndLeavesNothing)
{
    TTestFolder Folder;
    const std::string File = Folder.File("\xE6\x9B\xB2 info.dat");
    // The long tail makes a transfer that stops after a first block show up as a difference.
    const std::string Data = "\xEF\xBB\xBF{\"_songName\":\"A\"}\r\n\0\xFF"s + std::string(200000, 'x');

    // Both rounds use the same path, so the second gets Read only if the first removed its file.
    // The empty text must also clear "stale" from Content.
    for (const std::string& Written : {Data, std::string()}) {
        // What the file held replaces what Content held.
        std::string Content = "stale";
        EXPECT_EQ(Platform::PassThroughNewFile(File, Written, Content), Platform::TPassThroughResult::Read);
        EXPECT_EQ(Content, Written);
        EXPECT_TRUE(fs::is_empty(Folder.Path()));
    }
}

TEST(PassThroughNewFile, LeavesWhateverIsThereAlone)
{
    TTestFolder Folder;
    const std::string File = Folder.File("info.dat");
    const std::string Subfolder = Folder.File("sub");
    WriteTestFile(File, "old");
    fs::create_directory(Subfolder);

    for (const std::string& Occupied : {File, Subfolder}) {
        std::string Content;
        EXPECT_EQ(Platform::PassThroughNewFile(Occupied, "{}", Content), Platform::TPassThroughResult::Occupied)
            << Occupied;
    }
    // The result alone would not show a file that was emptied before it was found to be occupied.
    EXPECT_EQ(ReadTestFile(File), "old");
    EXPECT_TRUE(fs::is_directory(Subfolder));
}

TEST(PassThroughNewFile, AFileThatCannotBeMadeIsAnErrorNamingIt)
{
    TTestFolder Folder;
    const std::string File = Folder.File("missing/info.dat");
    std::string Content;
    try {
        Platform::PassThroughNewFile(File, "{}", Content);
        ADD_FAILURE() << "no error for " << File;
    } catch (const TFileError& Error) {
        EXPECT_NE(std::string(Error.what()).find(File), std::string::npos) << Error.what();
    }
    // The failed call must not have made the "missing" folder on its way.
    EXPECT_TRUE(fs::is_empty(Folder.Path()));
}

#ifndef _WIN32
TEST(PassThroughNewFile, ALinkAtThePathIsNeitherFollowedNorRemoved)
{
    TTestFolder Folder;
    const std::string Link = Folder.File("info.dat");
    const std::string Missing = Folder.File("target");
    // The link's target does not exist. A check that follows links would take the path for free,
    // and a plain create would then make the target.
    fs::create_symlink(Missing, Link);

    std::string Content;
    EXPECT_EQ(Platform::PassThroughNewFile(Link, "{}", Content), Platform::TPassThroughResult::Occupied);
    EXPECT_TRUE(fs::is_symlink(Link));
    EXPECT_FALSE(fs::exists(Missing));
}
#endif

#ifdef _WIN32
// The file is made, found, read and removed by its UTF-8 name, and the
// system lists it under the same name in UTF-16.
TEST(WholeFile, NamesBeyondAsciiAreTheSystemsNames)
{
    TTestFolder Folder;
    const std::string Name = "\xE5\xA4\x9C\xE3\x81\xAE\xE6\x9B\xB2 - Caf\xC3\xA9 \xF0\x9F\x8E\xB5.dat";
    const std::wstring SystemName = L"\u591C\u306E\u66F2 - Caf\u00E9 \U0001F3B5.dat";
    const std::string File = Folder.File(Name);

    Platform::WriteWholeFile(File, "{}");

    // Asks the system itself: a name garbled in the same way by writing and reading would still
    // pass the Platform calls below.
    EXPECT_EQ(SystemNamesIn(Folder.Path()), std::vector<std::wstring>{SystemName});
    EXPECT_TRUE(Platform::FileExists(File));
    EXPECT_EQ(Platform::ReadWholeFile(File), "{}");
    Platform::RemoveFile(File);
    EXPECT_TRUE(SystemNamesIn(Folder.Path()).empty());
}
#endif

// Whatever the folder hands down to new files.
TEST(WholeFile, ANewFileIsForItsOwnerOnly)
{
    TTestFolder Folder;
    const std::string File = Folder.File("info.dat");

    Platform::WriteWholeFile(File, "{}");

#ifdef _WIN32
    EXPECT_EQ(OtherAccountsLetIn(Platform::PathFromUtf8(File)), std::vector<std::string>{});
    // Shutting other accounts out must not shut out the owner.
    EXPECT_EQ(Platform::ReadWholeFile(File), "{}");
#else
    // Compared exactly, as 0600: a file made with mode 0666 under the common umask 022 would be
    // 0644 and fail here.
    EXPECT_EQ(fs::status(File).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
}

#ifndef _WIN32
TEST(WholeFile, AWriteNeverGoesThroughALink)
{
    TTestFolder Folder;
    const std::string Victim = Folder.File("victim");
    const std::string Link = Folder.File("info.dat");
    WriteTestFile(Victim, "keep me");
    fs::create_symlink(Victim, Link);

    EXPECT_THROW(Platform::WriteWholeFile(Link, "{}"), TFileError);
    // The exception is not enough, as the file behind the link could have been emptied before it
    // was thrown.
    EXPECT_EQ(ReadTestFile(Victim), "keep me");
}
#endif

} // namespace
