/*
 * Checks, on the real file system, the life of a temporary folder that is made on first use and
 * goes with its owner. The fixture points TEMP at a folder of its own, so a test can look through
 * that folder's entries to see what was made or left. Sweeps and LookAlikes are tables of
 * functions that each set up one situation; their tests loop over them and empty the folder after
 * each round, so that one entry cannot disturb the next. The later tests act out runs that died
 * and ask what the clean-up at the next start takes and what it must leave.
 */
#include "platform/scratchfolder.h"
#include "platform/scratchfolderset.h"

#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "tests/support/cannotrun.h"
#include "tests/support/scopedenvironment.h"
#include "tests/support/systemview.h"
#include "tests/support/testfolder.h"
#include "util/pathstyle.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::TScratchFolder;

// TEMP names a folder of the test's own, so nothing lands in the real one.
class ScratchFolder : public testing::Test {
protected:
    // Must stay above TempVariable: members are initialised in the order of their declaration, and
    // that one's initialiser already asks for Temp.Path().
    TTestFolder Temp;
    TScopedEnvironment TempVariable{"TEMP", Platform::Utf8FromPath(Temp.Path())};

    bool TempIsEmpty() const { return fs::is_empty(Temp.Path()); }
};

TEST_F(ScratchFolder, IsMadeOnFirstUseInsideTemp)
{
    // Constructing the object touches nothing on disk; the first Path() below makes the folder.
    TScratchFolder Scratch;
    EXPECT_TRUE(TempIsEmpty());

    const std::string Path = Scratch.Path();

    EXPECT_TRUE(Platform::FolderExists(Path));
    // Compared as paths, not as strings: on Windows a path with "/" equals the same one with "\",
    // so the test does not depend on which separator the code joins with.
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
    // An empty list of accounts would also satisfy the check above, so this one asks that somebody
    // is let in at all; the write and read below then show that the test's own account is.
    EXPECT_NE(AccountsLetIn(Path), std::vector<std::string>{});
    WriteTestFile(Scratch.FilePath("info.dat"), "{}");
    EXPECT_EQ(ReadTestFile(Scratch.FilePath("info.dat")), "{}");
#else
    // The whole mode is compared, so a single extra bit for the group or for others fails.
    EXPECT_EQ(fs::status(Scratch.Path()).permissions(), fs::perms::owner_all);
#endif
}

TEST_F(ScratchFolder, EachObjectHasItsOwnFolder)
{
    // Both objects live at the same time, so the second cannot simply be given a name that the
    // first has already freed.
    TScratchFolder First;
    TScratchFolder Second;
    EXPECT_NE(First.Path(), Second.Path());
}

TEST_F(ScratchFolder, GoesWithEverythingInIt)
{
    // Declared outside the block, as the path is needed after the destructor has removed the
    // folder.
    std::string Path;
    {
        TScratchFolder Scratch;
        Path = Scratch.Path();
        WriteTestFile(Scratch.FilePath("info.dat"), "{}");
        // A folder within the folder: removing only the files directly inside would leave the
        // outer one behind.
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

    // Remove(), unlike Close(), is not final: the next Path() makes a folder again.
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
    // Whether something lies at the old path after a successful Apply. It is not the scratch
    // folder's own, so it must still be there when the object is gone.
    bool LeavesSomething;
};

// Reports failure instead of throwing, as a folder held open on Windows is an expected case. The
// last check looks at the entry itself, so even a link that leads nowhere counts as still there.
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
         // A relative target is resolved from the folder that holds the link, so this names the
         // "elsewhere" made just above, inside Temp.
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
            // The object lives only in this block; the checks after it look at what its destructor
            // removed and what it left.
            TScratchFolder Scratch;
            OldPath = Platform::PathFromUtf8(Scratch.Path());
            Swept = Sweep.Apply(OldPath);

            // A package read right after the sweep goes through a new folder.
            std::string Content;
            // Comes before any other call on the object, so the read itself has to notice that the
            // folder went.
            EXPECT_EQ(Scratch.PassThrough("info-1.dat", "{}", Content), Platform::TPassThroughResult::Read);
            EXPECT_EQ(Content, "{}");
            NewPath = Scratch.Path();

            // If the sweep worked, whatever lies at the old path must not be used again; if the
            // folder was held and stayed, the object has no reason to leave it.
            if (Swept) {
                EXPECT_NE(Platform::PathFromUtf8(NewPath), OldPath);
            } else {
                EXPECT_EQ(Platform::PathFromUtf8(NewPath), OldPath);
            }
            EXPECT_EQ(Platform::PathFromUtf8(NewPath).parent_path(), Temp.Path());
            WriteTestFile(Scratch.FilePath("info.dat"), "{}");
            EXPECT_EQ(ReadTestFile(Scratch.FilePath("info.dat")), "{}");
#ifndef _WIN32
            // Without this, a removal that failed on Linux would quietly turn the test into the
            // one for a folder that stayed.
            EXPECT_TRUE(Swept);
            EXPECT_EQ(fs::status(NewPath).permissions(), fs::perms::owner_all);
#endif
        }
        EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(NewPath)));
        // If nothing was swept, the old path is also the new one and went with the object, so it
        // must be gone in that case too.
        EXPECT_EQ(fs::exists(fs::symlink_status(OldPath)), Swept && Sweep.LeavesSomething);
        // The status is that of the entry itself, so a link is not taken for a folder here and
        // only the sweep that planted a file gets the checks below.
        if (Swept && Sweep.LeavesSomething && fs::is_directory(fs::symlink_status(OldPath))) {
            EXPECT_EQ(ReadTestFile(Platform::Utf8FromPath(OldPath / "planted")), "not ours");
            // One entry, the planted file: no scratch file was written into a folder that is not
            // the object's own.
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
        // Holds the threads back until all have been started, so that they ask for the folder as
        // nearly at once as possible.
        std::atomic<bool> Go{false};
        // Sized before the threads start: each writes only its own element and the vector never
        // grows meanwhile, so no lock is needed.
        std::vector<std::string> Seen(ThreadCount);
        std::vector<std::thread> Threads;
        for (int Index = 0; Index < ThreadCount; ++Index) {
            // Index is captured by value, as the loop changes it while the threads run. The rest
            // is captured by reference and outlives them, since they are joined within the round.
            Threads.emplace_back([&, Index] {
                while (!Go)
                    std::this_thread::yield();
                Seen[Index] = Scratch.FilePath("info-" + std::to_string(Index + 1) + ".dat");
                WriteTestFile(Seen[Index], "{}");
                // Each thread takes its own file away, so the folder must be empty at the end of
                // the round.
                Platform::RemoveFile(Seen[Index]);
            });
        }
        Go = true;
        for (std::thread& Thread : Threads)
            Thread.join();

        std::vector<fs::path> Folders;
        for (const auto& Entry : fs::directory_iterator(Temp.Path()))
            Folders.push_back(Entry.path());
        // Two threads that each made a folder would leave two entries here, even if one of the
        // folders were never used again.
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
    // Replaces the fixture's TEMP with a path that does not exist yet; it has to be set before the
    // scratch folder's first use.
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
    // For a TEMP of "/tmp/x/", 7 characters long, the last separator must be at index 6. With a
    // doubled one, "/tmp/x//name", the check above would still pass, but the last separator would
    // be at 7.
    EXPECT_EQ(Path.find_last_of(Separator), TempWithSeparator.size() - 1) << Path;
    EXPECT_TRUE(Platform::FolderExists(Path));
}

TEST_F(ScratchFolder, ATempBeyondAsciiIsUsed)
{
    // The name as UTF-8 bytes. A hex escape runs on for as long as hex digits follow, so a letter
    // from a to f right after one would become part of it; "r" and the space end it here.
    const std::string FolderName = "J\xC3\xBCrgen \xE5\xA4\x9C";
    const std::string Missing = Platform::Utf8FromPath(Temp.Path() / Platform::PathFromUtf8(FolderName));
    TScopedEnvironment MissingTemp("TEMP", Missing);
    TScratchFolder Scratch;

    WriteTestFile(Scratch.FilePath("info.dat"), "{}");

    EXPECT_EQ(Platform::PathFromUtf8(Scratch.Path()).parent_path(), Platform::PathFromUtf8(Missing));
#ifdef _WIN32
    // The check above converts both sides in the same way, so a wrong conversion could cancel
    // itself out. Here the name is compared with the one the system lists.
    EXPECT_EQ(SystemNamesIn(Temp.Path()), std::vector<std::wstring>{L"J\u00FCrgen \u591C"});
#endif
}

TEST_F(ScratchFolder, ATempBelowAFileFailsNamingThePath)
{
    // A plain file where a folder would be needed, so that nothing can be made below it.
    WriteTestFile(Platform::Utf8FromPath(Temp.Path() / "file"), "");
    const std::string Unusable = Platform::Utf8FromPath(Temp.Path() / "file" / "Temp");
    TScopedEnvironment BadTemp("TEMP", Unusable);
    TScratchFolder Scratch;

    try {
        // The constructor stands outside the try block because the error is due at the first use,
        // not before.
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

// The suffix asks whether the optional holds a value, not whether the text is empty: std::string()
// gives "Empty" and std::nullopt gives "Unset".
INSTANTIATE_TEST_SUITE_P(Temp, ScratchFolderWithoutTemp, testing::Values(std::nullopt, std::string()),
                         [](const auto& Info) { return Info.param ? "Empty" : "Unset"; });

// ---------------------------------------------------------------------------
// Closing, as the program ends.

TEST_F(ScratchFolder, CloseRemovesTheFolderAndNoneIsMadeAfterwards)
{
    TScratchFolder Scratch;
    const std::string Path = Scratch.Path();
    WriteTestFile(Scratch.FilePath("info-1.dat"), "{}");

    // No read is under way, so closing succeeds even when it is given no time at all.
    EXPECT_TRUE(Scratch.Close(std::chrono::milliseconds(0)));

    EXPECT_TRUE(TempIsEmpty());
    // A reader that comes after the end fails, and makes nothing.
    std::string Content;
    EXPECT_THROW(Scratch.PassThrough("info-1.dat", "{}", Content), TFileError);
    EXPECT_THROW(Scratch.Path(), TFileError);
    EXPECT_TRUE(TempIsEmpty());
    // Closing a second time is allowed and succeeds again.
    EXPECT_TRUE(Scratch.Close(std::chrono::milliseconds(0)));
}

TEST_F(ScratchFolder, CloseBeforeAnyUseMakesNothing)
{
    TScratchFolder Scratch;
    EXPECT_TRUE(Scratch.Close(std::chrono::milliseconds(0)));
    EXPECT_THROW(Scratch.Path(), TFileError);
    EXPECT_TRUE(TempIsEmpty());
}

// A folder for each reader.

TEST_F(ScratchFolder, EachReaderOfASetHasAFolderOfItsOwnMadeOnItsFirstUse)
{
    Platform::TScratchFolderSet Folders(3);
    EXPECT_TRUE(TempIsEmpty());

    std::string Content;
    // Only the reader in the middle is used, and one folder appears: the others are not made along
    // with it.
    EXPECT_EQ(Folders[1].PassThrough("info.dat", "{}", Content), Platform::TPassThroughResult::Read);
    EXPECT_EQ(std::distance(fs::directory_iterator(Temp.Path()), fs::directory_iterator()), 1);

    // A set drops duplicates, so three entries mean three different folders.
    std::set<fs::path> Paths;
    for (int Reader = 0; Reader < Folders.Count(); ++Reader) {
        const fs::path Path = Platform::PathFromUtf8(Folders[Reader].Path());
        EXPECT_EQ(Path.parent_path(), Temp.Path());
        Paths.insert(Path);
    }
    EXPECT_EQ(Paths.size(), 3u);
}

TEST_F(ScratchFolder, ClosingASetRemovesEveryFolderAndNoneIsMadeAfterwards)
{
    Platform::TScratchFolderSet Folders(2);
    WriteTestFile(Folders[0].FilePath("info.dat"), "{}");
    // Path() alone is enough to make the second folder, so Close() has one with a file and an
    // empty one to remove.
    Folders[1].Path();

    EXPECT_TRUE(Folders.Close(std::chrono::milliseconds(0)));

    EXPECT_TRUE(TempIsEmpty());
    std::string Content;
    EXPECT_THROW(Folders[1].PassThrough("info.dat", "{}", Content), TFileError);
    EXPECT_TRUE(TempIsEmpty());
}

// ---------------------------------------------------------------------------
// What runs that died left behind, removed at the next start; nothing else.

#ifdef _WIN32
constexpr const char* LeftName = "VorskRenamer-0123456789abcdef";
constexpr const char* OtherLeftName = "VorskRenamer-fedcba9876543210";
#else
// LeaveFolderOfADeadRun does not use these names on Linux, where the child's folder gets its name
// from the program; LookAlikes still needs one of the right form.
constexpr const char* LeftName = "VorskRenamer-a1B2c3";
constexpr const char* OtherLeftName = "VorskRenamer-Zz9Yy8";
#endif

// A scratch folder as a run leaves it when it dies halfway through a read:
// made by the program, a scratch file inside, nobody holding it any more. On
// Linux a child process makes it and dies; on Windows the folder the program
// would make stands for it.
fs::path LeaveFolderOfADeadRun(const fs::path& Temp, const char* Name)
{
#ifdef _WIN32
    const fs::path Folder = Temp / Name;
    fs::create_directory(Folder);
    WriteTestFile(Platform::Utf8FromPath(Folder / "info-3.dat"), "{\"_songName\":");
    return Folder;
#else
    (void)Temp;
    (void)Name;
    // Carries the folder's path from the child back to the parent. If no pipe can be had, the
    // empty path returned fails the caller's check for a folder.
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return {};
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::close(Pipe[0]);
        // The child inherits TEMP, so its folder lands in the test's own. It ends with _exit,
        // which runs no destructors, and so the folder and the file in it stay.
        TScratchFolder Scratch;
        const std::string File = Scratch.FilePath("info-3.dat");
        WriteTestFile(File, "{\"_songName\":");
        const std::string Path = Scratch.Path();
        [[maybe_unused]] const ssize_t Written = ::write(Pipe[1], Path.data(), Path.size());
        ::_exit(0); // no clean-up: as if killed
    }
    ::close(Pipe[1]);
    std::string Path;
    char Buffer[4096];
    ssize_t Count;
    // The read gives 0 only when every write end is closed. That is why the parent closes its own
    // first; otherwise this loop would wait forever.
    while ((Count = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0)
        Path.append(Buffer, static_cast<std::size_t>(Count));
    ::close(Pipe[0]);
    // The wait matters, not the status: only once the child has ended is it certain that it holds
    // nothing open in the folder.
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return Path;
#endif
}

TEST_F(ScratchFolder, FoldersOfRunsThatDiedGoAtTheNextStart)
{
    const fs::path First = LeaveFolderOfADeadRun(Temp.Path(), LeftName);
    const fs::path Second = LeaveFolderOfADeadRun(Temp.Path(), OtherLeftName);
    ASSERT_TRUE(fs::is_directory(First));
    ASSERT_TRUE(fs::is_directory(Second));
    // Makes sure that the child's file is there, so that the clean-up has to deal with a folder
    // that is not empty.
    ASSERT_FALSE(fs::is_empty(First));

    EXPECT_EQ(Platform::RemoveAbandonedScratchFolders(), 2u);

    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(ScratchFolder, AFolderARunningCopyHoldsStays)
{
    TScratchFolder Running;
    WriteTestFile(Running.FilePath("info-1.dat"), "{}");

    EXPECT_EQ(Platform::RemoveAbandonedScratchFolders(), 0u);

    EXPECT_EQ(ReadTestFile(Running.FilePath("info-1.dat")), "{}");
    std::string Content;
    // The folder must not only survive the clean-up but remain usable by the object that holds it.
    EXPECT_EQ(Running.PassThrough("info-2.dat", "{}", Content), Platform::TPassThroughResult::Read);
}

// What only looks like a folder left behind.
struct TLookAlike {
    const char* Name;
    // Makes it in Temp and returns what must still be there afterwards.
    std::vector<fs::path> (*Make)(const fs::path& Temp);
};

const TLookAlike LookAlikes[] = {
    {"a name the program does not make",
     [](const fs::path& Temp) {
         std::vector<fs::path> Kept;
         // Each name is off in one way: 3 characters after the dash, then 18, where the names
         // above have 6 or 16; an underscore among them; another word in front; and that word in
         // lower case.
         for (const char* Name : {"VorskRenamer-abc", "VorskRenamer-a1B2c3d4e5f6a7b8c9", "VorskRenamer-a1_2c3",
                                  "Other-a1B2c3", "vorskrenamer-a1b2c3"}) {
             fs::create_directory(Temp / Name);
             Kept.push_back(Temp / Name);
         }
         return Kept;
     }},
    {"a file of that name",
     [](const fs::path& Temp) {
         WriteTestFile(Platform::Utf8FromPath(Temp / LeftName), "not a folder");
         return std::vector<fs::path>{Temp / LeftName};
     }},
    {"a folder holding a folder",
     [](const fs::path& Temp) {
         fs::create_directories(Temp / LeftName / "Song");
         WriteTestFile(Platform::Utf8FromPath(Temp / LeftName / "Song" / "keep.txt"), "kept");
         // The innermost file stands for the whole: if it is still there, so are the folders above
         // it.
         return std::vector<fs::path>{Temp / LeftName / "Song" / "keep.txt"};
     }},
#ifndef _WIN32
    {"a link to a folder",
     [](const fs::path& Temp) {
         fs::create_directory(Temp / "elsewhere");
         // Open to its owner only, as a scratch folder is, so that the mode of the folder behind
         // the link gives no reason to pass it over.
         fs::permissions(Temp / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
         WriteTestFile(Platform::Utf8FromPath(Temp / "elsewhere" / "keep.txt"), "kept");
         fs::create_directory_symlink("elsewhere", Temp / LeftName);
         return std::vector<fs::path>{Temp / LeftName, Temp / "elsewhere" / "keep.txt"};
     }},
    {"a folder others may enter",
     [](const fs::path& Temp) {
         fs::create_directory(Temp / LeftName);
         // Mode 750 instead of 700. It is set outright, as the mode of a new folder depends on the
         // umask.
         fs::permissions(Temp / LeftName, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                         fs::perm_options::replace);
         WriteTestFile(Platform::Utf8FromPath(Temp / LeftName / "keep.txt"), "kept");
         return std::vector<fs::path>{Temp / LeftName / "keep.txt"};
     }},
#endif
};

TEST_F(ScratchFolder, WhatOnlyLooksLeftBehindStays)
{
    for (const TLookAlike& LookAlike : LookAlikes) {
        SCOPED_TRACE(LookAlike.Name);
        const std::vector<fs::path> Kept = LookAlike.Make(Temp.Path());

        EXPECT_EQ(Platform::RemoveAbandonedScratchFolders(), 0u);

        // Looks at the entry itself, so a link must be there as a link; what it leads to is listed
        // separately.
        for (const fs::path& Path : Kept)
            EXPECT_TRUE(fs::exists(fs::symlink_status(Path))) << Path;
        // Several entries make something under LeftName, so the next one needs the place free.
        for (const auto& Entry : fs::directory_iterator(Temp.Path()))
            fs::remove_all(Entry.path());
    }
}

#ifndef _WIN32
// Links inside a folder left behind are removed themselves, never followed.
TEST_F(ScratchFolder, ALinkInAFolderLeftBehindGoesAndWhatItNamesStays)
{
    // A second folder outside Temp, so what the links name is not among the entries that the
    // clean-up goes through.
    TTestFolder Elsewhere;
    const std::string Target = Platform::Utf8FromPath(Elsewhere.Path() / "precious.zip");
    WriteTestFile(Target, "precious");
    const fs::path Left = LeaveFolderOfADeadRun(Temp.Path(), LeftName);
    fs::create_symlink(Target, Left / "info-1.dat");
    // A link to a folder counts as a link, not as a folder within, so it does not keep the folder
    // left behind from being removed. Following it would delete precious.zip.
    fs::create_directory_symlink(Elsewhere.Path(), Left / "info-2.dat");

    EXPECT_EQ(Platform::RemoveAbandonedScratchFolders(), 1u);

    EXPECT_TRUE(TempIsEmpty());
    EXPECT_EQ(ReadTestFile(Target), "precious");
}

// Another user's folder of that name, as in a shared /tmp: it is not ours to
// remove, however it looks.
TEST_F(ScratchFolder, AnotherUsersFolderStays)
{
    if (::geteuid() != 0)
        VORSK_CANNOT_RUN("only root can give a folder to another user");
    const fs::path Left = LeaveFolderOfADeadRun(Temp.Path(), LeftName);
    // If this failed, the folder would still belong to the test's user and would rightly be
    // removed, so the test cannot go on.
    ASSERT_EQ(::chown(Left.c_str(), 65534, 65534), 0);

    // Root could remove the folder regardless of its owner, so it stays only if it is passed over
    // on purpose, not for lack of rights.
    EXPECT_EQ(Platform::RemoveAbandonedScratchFolders(), 0u);

    EXPECT_TRUE(fs::exists(Left / "info-3.dat"));
}
#endif

} // namespace
