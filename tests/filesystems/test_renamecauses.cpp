// The causes a rename can meet on a real drive, each prepared as root: a
// read-only folder, a drive with no room left. Each must be told as what it
// is, never as a fault of the name, and lose nothing.

#include "platform/foldersource.h"
#include "platform/posix/renamefile_posix.h"
#include "platform/renamebatch.h"
#include "tests/support/cannotrun.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::TRenameOutcome;
using Platform::TRenameResult;

// Runs a tool to its end, quietly; false with its words in Failure.
bool Run(const std::vector<std::string>& Command, std::string& Failure)
{
    // The process id keeps test programs running side by side from sharing a log; within one
    // program each run reuses the name, and O_TRUNC clears what an earlier run left.
    const std::string Log = fs::temp_directory_path() / ("vorsk-tool-" + std::to_string(::getpid()));
    const pid_t Child = ::fork();
    if (Child == 0) {
        const int Out = ::open(Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both output streams go to the log, so the tool's words can end up in Failure. The child
        // leaves through _exit, which runs none of the test program's exit handlers and flushes
        // none of its copied buffers a second time; 127 counts as a failed run below.
        if (Out < 0 || ::dup2(Out, 1) < 0 || ::dup2(Out, 2) < 0)
            ::_exit(127);
        std::vector<char*> Arguments;
        for (const std::string& Argument : Command)
            Arguments.push_back(const_cast<char*>(Argument.c_str()));
        // execvp finds the end of the arguments by this null pointer.
        Arguments.push_back(nullptr);
        ::execvp(Arguments[0], Arguments.data());
        ::_exit(127);
    }
    int Status = 0;
    // A failed fork gives -1 and stops at the first test, before waitpid could take it to mean any
    // child. A tool ended by a signal fails WIFEXITED and counts as not run.
    const bool Ran = Child > 0 && ::waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) &&
                     WEXITSTATUS(Status) == 0;
    if (!Ran) {
        // The log has to be read before it is removed below. On success Failure keeps whatever it
        // held.
        Failure = Command.front() + " failed: " + ReadTestFile(Log);
    }
    fs::remove(Log);
    return Ran;
}

// Fills the drive of Folder with one file until it takes no more bytes, or
// with empty files until it takes no more files.
void FillUp(const std::string& Folder, bool Files)
{
    if (Files) {
        for (int Index = 0;; ++Index) {
            // O_EXCL makes each pass create a new file, so the loop can only end when the drive
            // refuses one. The files stay empty in order to use up file entries rather than room.
            const int File = ::open((Folder + "/fill " + std::to_string(Index)).c_str(), O_CREAT | O_EXCL | O_WRONLY,
                                    0600);
            if (File < 0) {
                ASSERT_EQ(errno, ENOSPC);
                return;
            }
            ::close(File);
        }
    }
    const int File = ::open((Folder + "/fill").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(File, 0);
    // Whole blocks fill the drive quickly; the single bytes afterwards take up what a block of
    // 4096 no longer fits into, such as the rest of a partly filled last block.
    const std::string Block(4096, 'f');
    while (::write(File, Block.data(), Block.size()) > 0) {
    }
    // errno still belongs to the write that ended the loop, so nothing may be called in between.
    EXPECT_EQ(errno, ENOSPC);
    const char Byte = 'f';
    while (::write(File, &Byte, 1) > 0) {
    }
    ::close(File);
}

// A folder prepared as root before the rename, put back after it.
class TPreparedFolder {
public:
    // Keeps a reference to Test, which must outlive this object: declare the test folder first, so
    // that the drive is unmounted before the test folder goes.
    explicit TPreparedFolder(const TTestFolder& Test) : Test_(Test), Path_(Test.File("songs"))
    {
        fs::create_directory(Path_);
    }
    ~TPreparedFolder()
    {
        std::string Ignored;
        // One umount for each counted mount, also when preparing stopped halfway. A failure here
        // is dropped, since a destructor has no way to return it.
        for (int Mounts = Mounts_; Mounts > 0; --Mounts)
            Run({"umount", Path_}, Ignored);
    }
    // A copy would unmount the same folder a second time.
    TPreparedFolder(const TPreparedFolder&) = delete;
    TPreparedFolder& operator=(const TPreparedFolder&) = delete;

    bool Mount(const std::vector<std::string>& Command)
    {
        if (!Run(Command, Failure_))
            return false;
        // Counted only once the mount has succeeded, so the destructor never takes off a mount
        // that was not made here.
        ++Mounts_;
        return true;
    }
    // For commands that add no mount, such as mkfs or a remount; counting those would cause one
    // umount too many.
    bool RunTool(const std::vector<std::string>& Command) { return Run(Command, Failure_); }

    const std::string& Path() const { return Path_; }
    std::string File(const std::string& Name) const { return Path_ + "/" + Name; }
    // The image lies beside the songs folder, not in it, so mounting over that folder does not
    // hide it.
    std::string Image() const { return Test_.File("drive.img"); }
    const std::string& Failure() const { return Failure_; }

private:
    const TTestFolder& Test_;
    std::string Path_;
    std::string Failure_;
    int Mounts_ = 0;
};

using TRenameWay = std::function<TRenameOutcome(const std::string&, const std::string&)>;

const TRenameWay FirstWay = [](const std::string& Source, const std::string& Target) {
    return Platform::RenameFileNoReplace(Source, Target);
};
const TRenameWay LinkWay = [](const std::string& Source, const std::string& Target) {
    return Platform::LinkRenameNoReplace(Source, Target);
};
const TRenameWay PlaceholderWay = [](const std::string& Source, const std::string& Target) {
    return Platform::PlaceholderRenameNoReplace(Source, Target);
};

// Makes the package, then the drive's state: false when it cannot.
using TPrepare = bool (*)(TPreparedFolder& Folder);

bool ReadOnlyBindMount(TPreparedFolder& Folder)
{
    // Written first, because the folder takes no more files once it is read-only.
    WriteTestFile(Folder.File("1a2f.zip"), "the package");
    // Binding the folder onto itself makes it a mount of its own, so the remount turns only this
    // folder read-only and not the drive around it. Permission bits would not do, as root passes
    // over them.
    return Folder.Mount({"mount", "--bind", Folder.Path(), Folder.Path()}) &&
           Folder.RunTool({"mount", "-o", "remount,bind,ro", Folder.Path()});
}

bool FullTmpfs(TPreparedFolder& Folder)
{
    if (!Folder.Mount({"mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", Folder.Path()}))
        return false;
    // Written after the mount, which would hide a file put there earlier, and before the filling,
    // which leaves no room for it.
    WriteTestFile(Folder.File("1a2f.zip"), "the package");
    FillUp(Folder.Path(), false);
    return true;
}

bool TmpfsWithoutFreeFiles(TPreparedFolder& Folder)
{
    if (!Folder.Mount({"mount", "-t", "tmpfs", "-o", "size=256k,nr_inodes=16", "tmpfs", Folder.Path()}))
        return false;
    WriteTestFile(Folder.File("1a2f.zip"), "the package");
    FillUp(Folder.Path(), true);
    return true;
}

// A 2 MiB ext4 drive with 1 KiB blocks, full, whose folder fills its one
// block with long names: a new name must grow the folder.
bool FullExt4(TPreparedFolder& Folder)
{
    { std::ofstream(Folder.Image(), std::ios::binary); }
    fs::resize_file(Folder.Image(), 2 << 20);
    if (!Folder.RunTool({"mkfs.ext4", "-q", "-F", "-m", "0", "-b", "1024", "-N", "64", Folder.Image()}) ||
        !Folder.Mount({"mount", "-o", "loop", Folder.Image(), Folder.Path()}))
        return false;
    WriteTestFile(Folder.File("1a2f.zip"), "the package");
    FillUp(Folder.Path(), false);
    // An entry takes 8 bytes plus its name, rounded up to 4: a 201-byte name takes 212. The short
    // entries use about 70 of the 1024 bytes, so four long names fit and roughly 100 bytes stay
    // free. The fifth would need a new block, which the full drive refuses.
    for (int Index = 0;; ++Index) {
        const int File = ::open(Folder.File(std::string(200, 'n') + std::to_string(Index)).c_str(),
                                O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (File < 0)
            break;
        ::close(File);
    }
    return true;
}

struct TCauseCase {
    const char* Name;
    TPrepare Prepare;
    const TRenameWay* Way;
    TRenameResult Result;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const TCauseCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OnAPreparedDrive : public testing::TestWithParam<TCauseCase> {
protected:
    // As a fixture member it outlives the TPreparedFolder inside the test body.
    TTestFolder Test;
};

TEST_P(OnAPreparedDrive, TheCauseIsToldAndNothingIsLeftBehind)
{
    if (::geteuid() != 0)
        VORSK_CANNOT_RUN("preparing the drive needs root (mount)");
    TPreparedFolder Folder(Test);
    if (!GetParam().Prepare(Folder))
        VORSK_CANNOT_RUN("cannot prepare the drive: " << Folder.Failure());
    // An ASSERT inside FillUp only leaves FillUp, and Prepare still returns true; this stops the
    // test on a drive that was not really filled.
    ASSERT_FALSE(HasFailure());
    std::vector<std::string> Before = SortedNamesIn(Folder.Path());
    // 250 bytes stay under the usual limit of 255, so the length is no reason to refuse the name.
    // On the ext4 drive its entry needs 260 bytes, more than the folder's block has left.
    const std::string NewName = std::string(250, 'T');

    const TRenameOutcome Outcome = (*GetParam().Way)(Folder.File("1a2f.zip"), Folder.File(NewName));

    EXPECT_EQ(Outcome.Result, GetParam().Result) << Outcome.SystemReason;
    if (Outcome.Succeeded()) {
        // After a success only the package's name may differ; sorting again matches the order of
        // SortedNamesIn.
        std::replace(Before.begin(), Before.end(), std::string("1a2f.zip"), NewName);
        std::sort(Before.begin(), Before.end());
        EXPECT_EQ(ReadTestFile(Folder.File(NewName)), "the package");
    } else {
        EXPECT_EQ(ReadTestFile(Folder.File("1a2f.zip")), "the package");
    }
    // Also catches a leftover placeholder or second link, and a filling file that vanished.
    EXPECT_EQ(SortedNamesIn(Folder.Path()), Before);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, OnAPreparedDrive,
    testing::Values(
        TCauseCase{"ReadOnlyFolder", ReadOnlyBindMount, &FirstWay, TRenameResult::FolderReadOnly},
        TCauseCase{"ReadOnlyFolderByLink", ReadOnlyBindMount, &LinkWay, TRenameResult::FolderReadOnly},
        TCauseCase{"ReadOnlyFolderByPlaceholder", ReadOnlyBindMount, &PlaceholderWay, TRenameResult::FolderReadOnly},
        // tmpfs keeps a folder's names apart from its bytes: a rename there
        // needs no room, a placeholder's content does.
        TCauseCase{"FullTmpfsRenamesInPlace", FullTmpfs, &FirstWay, TRenameResult::Renamed},
        TCauseCase{"FullTmpfsHasNoRoomForAPlaceholder", FullTmpfs, &PlaceholderWay, TRenameResult::DriveFull},
        TCauseCase{"TmpfsOutOfFilesTakesNoLink", TmpfsWithoutFreeFiles, &LinkWay, TRenameResult::DriveFull},
        TCauseCase{"FullExt4FolderCannotGrow", FullExt4, &FirstWay, TRenameResult::DriveFull}),
    [](const testing::TestParamInfo<TCauseCase>& Info) { return std::string(Info.param.Name); });

// What the user reads: the folder's fault or the drive's, never the name's.
TEST(RenameCauseDetails, AReadOnlyFolderAndAFullDriveAreNotBlamedOnTheName)
{
    if (::geteuid() != 0)
        VORSK_CANNOT_RUN("preparing the drive needs root (mount)");
    const struct {
        TPrepare Prepare;
        std::string Line;
    } Cases[] = {
        {ReadOnlyBindMount, "1a2f.zip: not renamed, its folder is read-only (the drive is mounted read-only or "
                            "write-protected)."},
        {FullExt4, "1a2f.zip: not renamed, its drive is full."},
    };
    for (const auto& Case : Cases) {
        // Declared inside the loop, so each case gets a fresh folder and the drive of the last one
        // is unmounted first.
        TTestFolder Test;
        TPreparedFolder Folder(Test);
        if (!Case.Prepare(Folder))
            VORSK_CANNOT_RUN("cannot prepare the drive: " << Folder.Failure());
        Platform::TSystemFolderSource Folders;
        // 41 + 200 + 4 = 245 bytes: a valid name, yet its entry of 256 bytes is too long for the
        // free end of the ext4 folder's block.
        const std::string NewName = "Neon Tiger - Kilowatt (Easy,Normal,Hard) " + std::string(200, 'x') + ".zip";

        const Platform::TRenameBatchResult Result =
            Platform::RenameFiles({{"1a2f.zip", Folder.File("1a2f.zip"), NewName}}, Folders);

        EXPECT_EQ(Result.RenameCounter, 0);
        EXPECT_EQ(NotRenamedDetails(Result.NotRenamed), Case.Line);
        EXPECT_EQ(ReadTestFile(Folder.File("1a2f.zip")), "the package");
    }
}

} // namespace
