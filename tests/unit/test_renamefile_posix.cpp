// The rename's answers to what Linux drivers say, through the calls it makes:
// each refusal is told by its cause, and a step undone never removes a file
// that is not the program's own.

#include "platform/posix/renamefile_posix.h"

#include "platform/filesystem.h"
#include "tests/support/forwardingcalls.h"
#include "tests/support/kernelvfatcalls.h"
#include "tests/support/testfolder.h"
#include "util/pathparts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <ostream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Platform::TRenameOutcome;
using Platform::TRenameResult;
using TCall = TForwardingCalls::TCall;

// Answers with an error number for chosen calls: for every path, or, for the
// exclusive creation, only for the new name itself, so that a file of a plain
// name can still be made in the folder.
class TAnsweringCalls final : public TForwardingCalls {
public:
    TAnsweringCalls(std::map<TCall, int> Answers, std::string OnlyCreating)
        : TForwardingCalls(Platform::SystemRenameCalls()), Answers_(std::move(Answers)),
          OnlyCreating_(std::move(OnlyCreating))
    {
    }

private:
    // Returns the error number the call is to fail with, or 0 to let it go on to the real system.
    // A call with no entry in Answers_ gets 0, so a case lists just the steps that are to fail.
    int Before(TCall Call, const std::string& Path, const std::string&) override
    {
        const auto Answer = Answers_.find(Call);
        if (Answer == Answers_.end())
            return 0;
        // The same error number can mean two things, and this line sets them apart. With EPERM for
        // new.zip alone, a file of another name can still be made, and the cause told is
        // NameNotAllowed (FatRefusesTheName). With EPERM for every creation the folder itself
        // takes no files, and the cause is NoPermission (FatFolderTakesNoFiles).
        if (Call == TCall::CreateExclusive && !OnlyCreating_.empty() && Path != OnlyCreating_)
            return 0;
        // Only the removal of the package's old name is refused. Removing a new link or another
        // file made on the way must still work, or the undoing could not be seen.
        if (Call == TCall::Unlink && FileNamePart(Path) != "1a2f.zip")
            return 0;
        return Answer->second;
    }

    std::map<TCall, int> Answers_;
    // Full path of the one creation to answer; empty means that creations of all paths are
    // answered.
    std::string OnlyCreating_;
};

// One refusal: the error numbers the calls give, the name asked for and the cause that must be
// told.
struct TCauseCase {
    const char* Name;
    std::map<TCall, int> Answers;
    bool EveryCreation; // else only the creation of the new name is answered
    std::string NewName;
    TRenameResult Result;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its
// messages, instead of the bytes of the struct.
void PrintTo(const TCauseCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RenameCause : public testing::TestWithParam<TCauseCase> {
protected:
    TTestFolder Folder;
};

TEST_P(RenameCause, IsToldAsItIsAndLeavesOnlyThePackage)
{
    const TCauseCase& Case = GetParam();
    const std::string Source = Folder.File("1a2f.zip");
    const std::string Target = Folder.File(Case.NewName);
    WriteTestFile(Source, "the package");
    // Must be the very string passed to the rename as its target, since Before compares whole
    // paths.
    TAnsweringCalls Calls(Case.Answers, Case.EveryCreation ? std::string() : Target);

    const TRenameOutcome Outcome = Platform::RenameFileNoReplace(Source, Target, Calls);

    EXPECT_EQ(Outcome.Result, Case.Result) << Outcome.SystemReason;
    // Whatever the cause, the system's own words must come with it.
    EXPECT_FALSE(Outcome.SystemReason.empty());
    // A refused rename may leave nothing behind: no placeholder, no second link and no file made
    // to test the folder.
    EXPECT_EQ(SortedNamesIn(Folder.Path()), std::vector<std::string>{"1a2f.zip"});
    EXPECT_EQ(ReadTestFile(Source), "the package");
}

// 252 letters and the 4 of ".zip" make 256 bytes, one more than the 255 that Linux allows for a
// name. ENAMETOOLONG for this name is therefore told as NameTooLong, while the same answer for
// new.zip must be down to the path.
const std::string LongName = std::string(252, 'a') + ".zip";

// The rename itself refuses; then drivers without RENAME_NOREPLACE (EINVAL)
// and without hard links (FAT: EPERM, exfat-fuse: EINVAL) answer the
// placeholder's creation or the move onto it.
INSTANTIATE_TEST_SUITE_P(
    Answers, RenameCause,
    testing::Values(
        TCauseCase{"ReadOnlyDrive", {{TCall::RenameNoReplace, EROFS}}, true, "new.zip", TRenameResult::FolderReadOnly},
        TCauseCase{"NoWriteAccess", {{TCall::RenameNoReplace, EACCES}}, true, "new.zip", TRenameResult::NoPermission},
        TCauseCase{"NotPermitted", {{TCall::RenameNoReplace, EPERM}}, true, "new.zip", TRenameResult::NoPermission},
        TCauseCase{"Busy", {{TCall::RenameNoReplace, EBUSY}}, true, "new.zip", TRenameResult::FileInUse},
        TCauseCase{"TextBusy", {{TCall::RenameNoReplace, ETXTBSY}}, true, "new.zip", TRenameResult::FileInUse},
        TCauseCase{"NoSpace", {{TCall::RenameNoReplace, ENOSPC}}, true, "new.zip", TRenameResult::DriveFull},
        TCauseCase{"OverQuota", {{TCall::RenameNoReplace, EDQUOT}}, true, "new.zip", TRenameResult::DriveFull},
        TCauseCase{"NotACharacterSet", {{TCall::RenameNoReplace, EILSEQ}}, true, "new.zip",
                   TRenameResult::NameNotAllowed},
        TCauseCase{"TooLongWithAShortName", {{TCall::RenameNoReplace, ENAMETOOLONG}}, true, "new.zip",
                   TRenameResult::PathTooLong},
        TCauseCase{"TooLongWithALongName", {{TCall::RenameNoReplace, ENAMETOOLONG}}, true, LongName,
                   TRenameResult::NameTooLong},
        TCauseCase{"AnotherDrive", {{TCall::RenameNoReplace, EXDEV}}, true, "new.zip", TRenameResult::Refused},
        TCauseCase{"InputOutput", {{TCall::RenameNoReplace, EIO}}, true, "new.zip", TRenameResult::Refused},
        TCauseCase{"FatRefusesTheName",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EPERM}, {TCall::CreateExclusive, EPERM}}, false,
                   "new.zip", TRenameResult::NameNotAllowed},
        TCauseCase{"FatRefusesALongName",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EPERM}, {TCall::CreateExclusive, EPERM}}, false,
                   LongName, TRenameResult::NameTooLong},
        TCauseCase{"FatFolderTakesNoFiles",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EPERM}, {TCall::CreateExclusive, EPERM}}, true,
                   "new.zip", TRenameResult::NoPermission},
        TCauseCase{"ExfatRefusesTheName",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EINVAL}, {TCall::CreateExclusive, ENOENT}}, false,
                   "new.zip", TRenameResult::NameNotAllowed},
        TCauseCase{"ExfatNotACharacterSet",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EINVAL}, {TCall::CreateExclusive, EILSEQ}}, false,
                   "new.zip", TRenameResult::NameNotAllowed},
        TCauseCase{"PlaceholderOnAReadOnlyDrive",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EPERM}, {TCall::CreateExclusive, EROFS}}, true,
                   "new.zip", TRenameResult::FolderReadOnly},
        TCauseCase{"PlaceholderWithoutWriteAccess",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EPERM}, {TCall::CreateExclusive, EACCES}}, true,
                   "new.zip", TRenameResult::NoPermission},
        TCauseCase{"PlaceholderOnAFullDrive",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EPERM}, {TCall::CreateExclusive, ENOSPC}}, true,
                   "new.zip", TRenameResult::DriveFull},
        TCauseCase{"MoveOntoThePlaceholderWhileInUse",
                   {{TCall::RenameNoReplace, EINVAL}, {TCall::Link, EPERM}, {TCall::Rename, EBUSY}}, true, "new.zip",
                   TRenameResult::FileInUse},
        TCauseCase{"OldLinkCannotGo", {{TCall::RenameNoReplace, EINVAL}, {TCall::Unlink, EBUSY}}, true, "new.zip",
                   TRenameResult::FileInUse}),
    [](const testing::TestParamInfo<TCauseCase>& Info) { return std::string(Info.param.Name); });

// The deepest folder a path can name, and in it a name that would take the
// path past the system's limit.
TEST(RenameFilePosix, APathLongerThanTheSystemAllowsIsToldAsSuchNotAsTheName)
{
    TTestFolder Folder;
    // Leaves 100 bytes below the limit: enough for the package's short name, too few for the
    // target's long one.
    const std::size_t Depth = PATH_MAX - 100;
    std::string Deep = Folder.File("d");
    // Each turn adds a slash and up to 200 letters, below the 255 a single name may have; the last
    // turn adds just what is missing. With PATH_MAX at 4096, Depth is 3996 and Deep ends at 3994
    // to 3996 bytes. The +2 stops the loop when there is no room for a slash and at least two
    // letters.
    while (Deep.size() + 2 < Depth)
        Deep += "/" + std::string(std::min<std::size_t>(200, Depth - Deep.size() - 1), 'd');
    fs::create_directories(Deep);
    const std::string Source = Deep + "/1a2f.zip";
    WriteTestFile(Source, "the package");
    // The name has 164 bytes and is allowed by itself. With its slash it adds 165 to Deep, so the
    // path has at least 4159 bytes and only its whole length can be at fault.
    const std::string Target = Deep + "/" + std::string(160, 'n') + ".zip";
    // PATH_MAX counts the closing null byte, so a usable path must be shorter than it. Without
    // these two conditions the test would prove nothing, hence the ASSERTs.
    ASSERT_LT(Source.size(), static_cast<std::size_t>(PATH_MAX));
    ASSERT_GE(Target.size(), static_cast<std::size_t>(PATH_MAX));

    // Both fallbacks are called directly as well, since each has to tell this cause by itself.
    for (const auto Way : {&Platform::LinkRenameNoReplace, &Platform::PlaceholderRenameNoReplace}) {
        EXPECT_EQ(Way(Source, Target, Platform::SystemRenameCalls()).Result, TRenameResult::PathTooLong);
        EXPECT_EQ(Platform::RenameFileNoReplace(Source, Target).Result, TRenameResult::PathTooLong);
        EXPECT_EQ(SortedNamesIn(Deep), std::vector<std::string>{"1a2f.zip"});
    }
}

// Another program moves its own file onto the name this program made, just
// before the program would undo its step: the other file stays.
class TOvertakenCalls final : public TForwardingCalls {
public:
    TOvertakenCalls(TCall When, int Answer, std::string Other)
        : TForwardingCalls(Platform::SystemRenameCalls()), When_(When), Answer_(Answer), Other_(std::move(Other))
    {
    }

    // The new file is handed back open for reading only: its content cannot
    // be written.
    int CreateExclusive(const std::string& Path, int& Descriptor) override
    {
        // The file is really made first, so that there is something of the program's own to undo.
        const int Made = Inner_.CreateExclusive(Path, Descriptor);
        // A failed creation, a case about another step, and files the program names after itself,
        // such as a folder's write test, are left as they are.
        if (Made != 0 || When_ != TCall::CreateExclusive || Path.find("VorskRenamer") != std::string::npos)
            return Made;
        // Opened by its path before Overtake puts another file there, so the descriptor stays with
        // the file the program made. Writing to it fails because it is open for reading only.
        const int ReadOnly = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        ::close(Descriptor);
        Descriptor = ReadOnly;
        Overtake(Path);
        // The creation counts as done; the failure comes later, when the content is written.
        return 0;
    }

private:
    int Before(TCall Call, const std::string& Path, const std::string& Other) override
    {
        // Acts once. The other file can be moved only one time, and later calls of the same kind,
        // such as those that undo the step, must go through.
        if (Call != When_ || Done_)
            return 0;
        // The removal of the old name is the step that fails; the removal of any other name passes
        // untouched.
        if (Call == TCall::Unlink && FileNamePart(Path) != "1a2f.zip")
            return 0;
        // A move carries the new name as its second path. A removal knows only the old name, so
        // the new one comes from Target_.
        Overtake(Call == TCall::Unlink ? Target_ : Other);
        return Answer_;
    }

    // Puts the other file in place of the one at Path. A POSIX rename replaces an existing file,
    // so the name stays but now stands for a different file.
    void Overtake(const std::string& Path)
    {
        Done_ = true;
        // Empty in the run where nothing else happens; the step then just fails.
        if (!Other_.empty()) {
            EXPECT_EQ(::rename(Other_.c_str(), Path.c_str()), 0) << std::strerror(errno);
        }
    }

public:
    // Full path of the new name. Set it before the rename starts, since a case that fails at the
    // removal reads it.
    std::string Target_;

private:
    TCall When_;
    int Answer_;
    std::string Other_;
    bool Done_ = false;
};

struct TUndoCase {
    const char* Name;
    TCall When;
    int Answer;
    // The fallback to run, called directly so that the chosen step is sure to be reached.
    TRenameOutcome (*Way)(const std::string&, const std::string&, Platform::TRenameCalls&);
    TRenameResult Result;
};

void PrintTo(const TUndoCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class UndoneStep : public testing::TestWithParam<TUndoCase> {
protected:
    TTestFolder Folder;
};

TEST_P(UndoneStep, RemovesOnlyTheProgramsOwnFile)
{
    const TUndoCase& Case = GetParam();
    // The plain run shows that the program does clean up its own file; the overtaken run shows
    // that it checks whose file it is first. Either alone could be passed by always removing or
    // never removing.
    for (const bool Overtaken : {false, true}) {
        SCOPED_TRACE(Overtaken ? "another file moved onto the new name" : "nothing else happened");
        const std::string Source = Folder.File("1a2f.zip");
        const std::string Target = Folder.File("new.zip");
        WriteTestFile(Source, "the package");
        if (Overtaken)
            WriteTestFile(Folder.File("other"), "the other package");
        TOvertakenCalls Calls(Case.When, Case.Answer, Overtaken ? Folder.File("other") : std::string());
        Calls.Target_ = Target;

        const TRenameOutcome Outcome = Case.Way(Source, Target, Calls);

        EXPECT_EQ(Outcome.Result, Case.Result) << Outcome.SystemReason;
        EXPECT_EQ(ReadTestFile(Source), "the package");
        if (Overtaken) {
            EXPECT_EQ(ReadTestFile(Target), "the other package");
            // The name "other" is gone because that file was moved onto new.zip.
            EXPECT_EQ(SortedNamesIn(Folder.Path()), (std::vector<std::string>{"1a2f.zip", "new.zip"}));
        } else {
            EXPECT_EQ(SortedNamesIn(Folder.Path()), std::vector<std::string>{"1a2f.zip"});
        }
        // Both runs share the folder, so a leftover of the first must not reach the second. A
        // missing file is no error here.
        fs::remove(Target);
    }
}

// The first case fails through the descriptor that cannot be written, so its Answer is 0. The
// other two get EBUSY, which is told as FileInUse.
INSTANTIATE_TEST_SUITE_P(
    Steps, UndoneStep,
    testing::Values(
        TUndoCase{"PlaceholderThatCannotBeWritten", TCall::CreateExclusive, 0,
                  &Platform::PlaceholderRenameNoReplace, TRenameResult::Refused},
        TUndoCase{"PlaceholderAfterAFailedMove", TCall::Rename, EBUSY, &Platform::PlaceholderRenameNoReplace,
                  TRenameResult::FileInUse},
        TUndoCase{"SecondLinkWhenTheFirstCannotGo", TCall::Unlink, EBUSY, &Platform::LinkRenameNoReplace,
                  TRenameResult::FileInUse}),
    [](const testing::TestParamInfo<TUndoCase>& Info) { return std::string(Info.param.Name); });

// The write test of a folder is removed only while it is still the file made.
TEST(RenameFilePosix, TheFoldersWriteTestIsRemovedOnlyWhileItIsTheProgramsOwn)
{
    class TProbeOvertaken final : public TForwardingCalls {
    public:
        TProbeOvertaken(std::string Other) : TForwardingCalls(Platform::SystemRenameCalls()), Other_(std::move(Other))
        {
        }
        int CreateExclusive(const std::string& Path, int& Descriptor) override
        {
            // Refuses new.zip but lets the write test be made. The folder thus proves to take
            // files, which leaves the name as the cause: NameNotAllowed.
            if (Path.find("VorskRenamer write test") == std::string::npos)
                return EINVAL;
            const int Made = Inner_.CreateExclusive(Path, Descriptor);
            if (Made == 0) {
                // From here on the write test's name stands for the other file, and removing it
                // unchecked would delete that file.
                EXPECT_EQ(::rename(Other_.c_str(), Path.c_str()), 0);
            }
            Probe = FileNamePart(Path);
            return Made;
        }
        std::string Probe;

    private:
        int Before(TCall Call, const std::string&, const std::string&) override
        {
            // Turns down the direct rename and the hard link, so the rename has to go on to
            // creating a file. Removals are not answered, so a wrong one would really happen.
            return Call == TCall::RenameNoReplace ? EINVAL : Call == TCall::Link ? EPERM : 0;
        }
        std::string Other_;
    };
    TTestFolder Folder;
    WriteTestFile(Folder.File("1a2f.zip"), "the package");
    WriteTestFile(Folder.File("other"), "the other file");
    TProbeOvertaken Calls(Folder.File("other"));

    const TRenameOutcome Outcome =
        Platform::RenameFileNoReplace(Folder.File("1a2f.zip"), Folder.File("new.zip"), Calls);

    EXPECT_EQ(Outcome.Result, TRenameResult::NameNotAllowed);
    // Shows that the write test took place; without its name the next check would have no file to
    // read.
    ASSERT_FALSE(Calls.Probe.empty());
    EXPECT_EQ(ReadTestFile(Folder.File(Calls.Probe)), "the other file");
    // A name starting with a dot would be hidden, and a file left behind would go unnoticed.
    EXPECT_FALSE(Calls.Probe.starts_with("."));
}

// Where case is ignored, the file passes through a name of its own on the
// way to its new letter case: visible, and telling which package it is.
TEST(RenameFilePosix, ALetterCaseChangePassesThroughAVisibleNameThatTellsWhatIsUnderWay)
{
    class TNamesSeen final : public TForwardingCalls {
    public:
        using TForwardingCalls::TForwardingCalls;
        std::vector<std::string> Targets;

    private:
        // Only notes the names in the order they are tried; returning 0 leaves the outcome to
        // Vfat.
        int Before(TCall Call, const std::string&, const std::string& To) override
        {
            if (Call == TCall::RenameNoReplace)
                Targets.push_back(FileNamePart(To));
            return 0;
        }
    };
    TTestFolder Folder;
    // Declared before Calls, which is built on it, so it is destroyed after it.
    TKernelVfatCalls Vfat;
    TNamesSeen Calls(Vfat);
    WriteTestFile(Folder.File(".night drive.zip"), "the package");

    const TRenameOutcome Outcome =
        Platform::RenameFileNoReplace(Folder.File(".night drive.zip"), Folder.File(".Night Drive.zip"), Calls);

    EXPECT_EQ(Outcome.Result, TRenameResult::Renamed) << Outcome.SystemReason;
    EXPECT_EQ(SortedNamesIn(Folder.Path()), std::vector<std::string>{".Night Drive.zip"});
    // Must stop the test on failure, as the next line reads the second entry.
    ASSERT_EQ(Calls.Targets.size(), 3u);
    const std::string& Passing = Calls.Targets[1];
    // The old name without its leading dot comes first, which keeps the file visible; the new name
    // stands in the brackets with its dot, and the extension stays at the end.
    EXPECT_EQ(Passing, "night drive (renaming to .Night Drive by VorskRenamer).zip");
}

} // namespace
