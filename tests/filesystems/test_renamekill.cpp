// A batch of renames killed at a hundred moments: whatever the moment, every
// package is still in its folder, visible, under its old name, its new name
// or, for the one being renamed then, a passing name that tells which package
// it is; and besides the packages at most one file of the program's is left,
// whose name says what it is once the next start has read the placeholder
// record.

#include "platform/placeholderrecord.h"
#include "tests/support/cannotrun.h"
#include "tests/support/mountedimage.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TKillDrive {
    const char* Name;
    bool OnExfatImage; // else the test's own folder, on the temporary folder's drive (ext4 here)
    const char* Calls; // "system", or "vfat": names that ignore letter case, over the folder
};

const TKillDrive KillDrives[] = {
    {"Ext4", false, "system"},
    {"Ext4AnsweringAsVfat", false, "vfat"},
    {"ExfatThroughExfatFuse", true, "system"},
};

void PrintTo(const TKillDrive& Drive, std::ostream* Out)
{
    *Out << Drive.Name;
}

constexpr int PackageCount = 200;
constexpr int KillCount = 100;

// Each package has two names, and each batch moves every package from one to
// the other. Every fourth changes only in letter case; a few want the other
// name of the next package, which is often taken. No two packages have the
// same size, so that a listing tells which is which.
struct TPackage {
    std::string NameA;
    std::string NameB;
    std::string Content;
};

std::vector<TPackage> MakePackages()
{
    std::vector<TPackage> Packages(PackageCount);
    for (int Index = 0; Index < PackageCount; ++Index) {
        const std::string Number = std::to_string(Index);
        TPackage& Package = Packages[Index];
        if (Index % 4 == 0) {
            Package.NameA = "song " + Number + " night drive.zip";
            Package.NameB = "Song " + Number + " Night Drive.zip";
        } else {
            Package.NameA = "pkg" + Number + ".zip";
            Package.NameB = "Artist " + Number + " - Title (Easy,Hard).zip";
        }
        Package.Content = "package " + std::string(3 - Number.size(), '0') + Number + "\n" +
                          std::string(100 + static_cast<std::size_t>(Index * 37 % 1500), 'x');
    }
    for (int Index = 13; Index + 1 < PackageCount; Index += 25)
        Packages[Index].NameB = Packages[Index + 1].NameA;
    return Packages;
}

bool TellsWhatItIs(const std::string& Name)
{
    return Name.find("VorskRenamer") != std::string::npos;
}

// A passing name of a package whose name was OldName.
bool IsPassingNameOf(const std::string& Name, const std::string& OldName)
{
    const std::string OldStem = OldName.substr(0, OldName.rfind('.'));
    return Name.starts_with(OldStem + " (renaming to ") && TellsWhatItIs(Name);
}

class RenameKill : public testing::TestWithParam<TKillDrive> {
protected:
    void SetUp() override
    {
        if (GetParam().OnExfatImage) {
            Image.emplace(TMountedImage::TKind::ExfatThroughExfatFuse, Folder.Path());
            if (!Image->Mounted())
                VORSK_CANNOT_RUN("cannot mount an exFAT image: " << Image->Failure());
            Songs = Image->Path();
        } else {
            Songs = Folder.File("songs");
            fs::create_directory(Songs);
        }
        for (const TPackage& Package : Packages) {
            WriteTestFile(Songs + "/" + Package.NameA, Package.Content);
            PackageOfSize.emplace(Package.Content.size(), PackageOfSize.size());
            Where.push_back(Package.NameA);
        }
        ASSERT_EQ(PackageOfSize.size(), Packages.size());
    }

    // The folder's names and sizes.
    std::map<std::string, std::uintmax_t> Listing()
    {
        std::map<std::string, std::uintmax_t> Sizes;
        for (const auto& Entry : fs::directory_iterator(Songs))
            Sizes.emplace(Entry.path().filename().string(), Entry.file_size());
        return Sizes;
    }

    // Finds each package by its size and reads those that moved since the
    // last look, or all of them; fails when one is missing or not whole.
    // Returns the names that hold no package.
    std::vector<std::string> FindPackages(const std::map<std::string, std::uintmax_t>& Files, bool ReadAll)
    {
        std::vector<std::string> Found(Packages.size());
        std::vector<std::string> Others;
        for (const auto& [Name, Size] : Files) {
            const auto Package = PackageOfSize.find(Size);
            if (Package == PackageOfSize.end() || !Found[Package->second].empty()) {
                Others.push_back(Name);
                continue;
            }
            Found[Package->second] = Name;
            if ((ReadAll || Where[Package->second] != Name) &&
                ReadTestFile(Songs + "/" + Name) != Packages[Package->second].Content)
                ADD_FAILURE() << "\"" << Name << "\" does not hold the bytes of " << Packages[Package->second].NameA;
        }
        for (std::size_t Index = 0; Index < Packages.size(); ++Index)
            if (Found[Index].empty())
                ADD_FAILURE() << "lost: " << Packages[Index].NameA;
        Where = Found;
        return Others;
    }

    // Renames, as a child process, each package that is not yet at its
    // target from where it is, and kills it at its StopAt-th step: there,
    // waiting for it, or while it runs on. Returns whether it was killed.
    bool RunBatch(long StopAt, bool WaitsThere)
    {
        const std::string RequestsPath = Folder.File("requests");
        {
            std::ofstream Requests(RequestsPath, std::ios::binary | std::ios::trunc);
            for (std::size_t Index = 0; Index < Packages.size(); ++Index)
                if (Where[Index] != Target[Index])
                    Requests << Songs << '/' << Where[Index] << '\t' << Target[Index] << '\n';
        }
        int Report[2];
        if (::pipe(Report) != 0)
            ADD_FAILURE() << "no pipe";
        const std::string ReportEnd = std::to_string(Report[1]);
        const std::string Stop = std::to_string(WaitsThere ? StopAt : 0);
        const pid_t Child = ::fork();
        if (Child == 0) {
            ::close(Report[0]);
            ::execl(VORSK_RENAME_KILL_CHILD, VORSK_RENAME_KILL_CHILD, RequestsPath.c_str(), RecordPath.c_str(),
                    ReportEnd.c_str(), Stop.c_str(), GetParam().Calls, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(Report[1]);
        long Steps = 0;
        bool Killed = false;
        char Buffer[4096];
        for (;;) {
            const long Wanted = StopAt > 0 ? std::min<long>(sizeof Buffer, StopAt - Steps) : long{sizeof Buffer};
            const ssize_t Count = ::read(Report[0], Buffer, static_cast<std::size_t>(Wanted));
            if (Count <= 0)
                break;
            Steps += Count;
            if (StopAt > 0 && Steps >= StopAt) {
                ::kill(Child, SIGKILL);
                Killed = true;
                break;
            }
        }
        ::close(Report[0]);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        if (!Killed) {
            EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "the child failed: " << Status;
        }
        StepsOfLastRun = Steps;
        return Killed;
    }

    // Checks the folder as a killed batch left it, reads the record as the
    // next start does, and puts a package found at a passing name back under
    // the name it had, as its user would.
    void CheckAfterKill(const std::vector<std::string>& From)
    {
        const std::map<std::string, std::uintmax_t> Files = Listing();
        const std::vector<std::string> Others = FindPackages(Files, false);
        std::optional<std::size_t> AtPassingName;
        for (std::size_t Index = 0; Index < Packages.size(); ++Index) {
            const std::string& Name = Where[Index];
            if (Name.empty() || Name == Packages[Index].NameA || Name == Packages[Index].NameB)
                continue;
            EXPECT_TRUE(IsPassingNameOf(Name, From[Index])) << "package " << Packages[Index].NameA << " is at \""
                                                            << Name << "\"";
            EXPECT_FALSE(AtPassingName.has_value()) << "a second package at a passing name: " << Name;
            AtPassingName = Index;
        }
        for (const auto& [Name, Size] : Files)
            EXPECT_FALSE(Name.starts_with(".")) << "hidden: " << Name;
        ASSERT_LE(Others.size(), 1u) << Others.front() << ", " << Others.back();

        // A placeholder holds a new name for a moment on drives that offer no
        // rename without replacing: the next start removes it by its record.
        const Platform::TLeftPlaceholder Left = Platform::RemoveLeftPlaceholder(RecordPath);
        if (!Others.empty() && !TellsWhatItIs(Others.front())) {
            EXPECT_EQ(Left, Platform::TLeftPlaceholder::Removed) << "left behind: " << Others.front();
            ++LeftPlaceholder;
        }
        LeftTellingFile += !Others.empty() && TellsWhatItIs(Others.front()) ? 1 : 0;
        LeftAtPassingName += AtPassingName ? 1 : 0;
        const std::map<std::string, std::uintmax_t> Afterwards = Listing();
        EXPECT_LE(Afterwards.size(), Packages.size() + 1);
        for (const auto& [Name, Size] : Afterwards) {
            if (std::find(Where.begin(), Where.end(), Name) == Where.end()) {
                EXPECT_TRUE(TellsWhatItIs(Name)) << Name;
            }
        }

        if (AtPassingName) {
            fs::rename(Songs + "/" + Where[*AtPassingName], Songs + "/" + From[*AtPassingName]);
            Where[*AtPassingName] = From[*AtPassingName];
        }
    }

    TTestFolder Folder;
    std::optional<TMountedImage> Image;
    std::string Songs;
    std::string RecordPath = Folder.File("placeholder record");
    const std::vector<TPackage> Packages = MakePackages();
    std::map<std::uintmax_t, std::size_t> PackageOfSize;
    std::vector<std::string> Where;  // each package's name, as last found
    std::vector<std::string> Target; // the name the batch gives it
    long StepsOfLastRun = 0;
    int LeftAtPassingName = 0;
    int LeftTellingFile = 0;
    int LeftPlaceholder = 0;
};

// The batch is run again after each kill for the packages not yet renamed,
// as a user would, so the hundred kills fall on a hundred moments spread
// over the whole batch; one that ends it starts the batch back.
TEST_P(RenameKill, EveryPackageStaysVisibleAndWholeWheneverTheBatchDies)
{
    const auto StartBatch = [this] {
        Target.clear();
        for (std::size_t Index = 0; Index < Packages.size(); ++Index)
            Target.push_back(Where[Index] == Packages[Index].NameA ? Packages[Index].NameB : Packages[Index].NameA);
    };
    // One whole batch first, to learn how many steps a batch takes.
    StartBatch();
    ASSERT_FALSE(RunBatch(0, false));
    const long Steps = StepsOfLastRun;
    ASSERT_GE(Steps, PackageCount);
    RecordProperty("steps_per_batch", static_cast<int>(Steps));
    FindPackages(Listing(), true);
    ASSERT_FALSE(HasFailure());
    StartBatch();

    const long Spacing = std::max<long>(1, Steps / KillCount);
    int Killed = 0;
    for (int Run = 1; Killed < KillCount && Run <= 3 * KillCount && !HasFailure(); ++Run) {
        // Now at the first step of a rename, now deep inside one; every other
        // child is killed where it waits, the others while they run on.
        const long StopAt = 1 + (Run * 7919L) % (2 * Spacing);
        SCOPED_TRACE("run " + std::to_string(Run) + ", killed after step " + std::to_string(StopAt));
        const std::vector<std::string> From = Where;
        if (!RunBatch(StopAt, Run % 2 == 1)) {
            FindPackages(Listing(), false);
            StartBatch();
            continue;
        }
        ++Killed;
        CheckAfterKill(From);
    }
    FindPackages(Listing(), true);
    EXPECT_EQ(Killed, KillCount);
    RecordProperty("left_at_a_passing_name", LeftAtPassingName);
    RecordProperty("left_a_telling_file", LeftTellingFile);
    RecordProperty("left_a_placeholder_at_a_new_name", LeftPlaceholder);
}

INSTANTIATE_TEST_SUITE_P(Drives, RenameKill, testing::ValuesIn(KillDrives),
                         [](const testing::TestParamInfo<TKillDrive>& Info) { return std::string(Info.param.Name); });

} // namespace
