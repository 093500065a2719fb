#include "platform/posix/renamefile_posix.h"

#include "platform/foldersource.h"
#include "util/pathparts.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <unistd.h>

namespace Platform {

namespace {

int Answer(int Result)
{
    return Result == 0 ? 0 : errno;
}

} // namespace

int TRenameCalls::RenameNoReplace(const std::string& From, const std::string& To)
{
    return Answer(::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE));
}

int TRenameCalls::Rename(const std::string& From, const std::string& To)
{
    return Answer(::rename(From.c_str(), To.c_str()));
}

int TRenameCalls::Link(const std::string& From, const std::string& To)
{
    return Answer(::link(From.c_str(), To.c_str()));
}

int TRenameCalls::Unlink(const std::string& Path)
{
    return Answer(::unlink(Path.c_str()));
}

int TRenameCalls::CreateExclusive(const std::string& Path, int& Descriptor)
{
    Descriptor = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return Descriptor >= 0 ? 0 : errno;
}

int TRenameCalls::Status(const std::string& Path, struct stat& Status)
{
    return Answer(::lstat(Path.c_str(), &Status));
}

bool TRenameCalls::Names(const std::string& Folder, std::vector<std::string>& Names)
{
    DIR* Listing = ::opendir(Folder.c_str());
    if (Listing == nullptr)
        return false;
    while (const dirent* Entry = ::readdir(Listing)) {
        const std::string_view Name = Entry->d_name;
        if (Name != "." && Name != "..")
            Names.emplace_back(Name);
    }
    ::closedir(Listing);
    return true;
}

TRenameCalls& SystemRenameCalls()
{
    static TRenameCalls Calls;
    return Calls;
}

namespace {

TRenameOutcome Outcome(TRenameResult Result)
{
    return {Result, {}};
}

TRenameOutcome Refused(int ErrorNumber)
{
    return {TRenameResult::Refused, std::strerror(ErrorNumber)};
}

TRenameOutcome NotAllowed(int ErrorNumber)
{
    return {TRenameResult::NameNotAllowed, std::strerror(ErrorNumber)};
}

bool Exists(TRenameCalls& Calls, const std::string& Path)
{
    struct stat Status {};
    return Calls.Status(Path, Status) == 0;
}

// The program renames files only; a folder dropped by mistake keeps its name.
bool IsFolder(TRenameCalls& Calls, const std::string& Path)
{
    struct stat Status {};
    return Calls.Status(Path, Status) == 0 && S_ISDIR(Status.st_mode);
}

// A missing path may be the source or the target's folder; only the first
// means the file has gone.
TRenameOutcome FailureOf(int ErrorNumber, const std::string& SourcePath, TRenameCalls& Calls)
{
    switch (ErrorNumber) {
    case EEXIST:
    case ENOTEMPTY:
        return Outcome(TRenameResult::TargetExists);
    case ENOENT:
        if (!Exists(Calls, SourcePath))
            return Outcome(TRenameResult::SourceGone);
        return Refused(ErrorNumber);
    default:
        return Refused(ErrorNumber);
    }
}

std::string FolderOf(const std::string& Path)
{
    std::string Folder = FolderPart(Path, TPathStyle::Posix);
    return Folder.empty() ? std::string(".") : Folder;
}

// A name of the program's own for a file that exists only for a moment.
std::string PassingName()
{
    static std::mt19937_64 Random{std::random_device{}()};
    static const char Digits[] = "0123456789abcdef";
    std::string Name = ".vorsk-";
    std::uint64_t Bits = Random();
    for (int Digit = 0; Digit < 16; ++Digit, Bits >>= 4)
        Name += Digits[Bits & 0xF];
    return Name + ".tmp";
}

std::string PassingPathIn(const std::string& Folder)
{
    return TargetPath(Folder + "/x", PassingName(), TPathStyle::Posix);
}

// Whether the folder takes a new file of a plain name: when it does, a
// refused new file was refused for its name.
bool FolderTakesNewFiles(const std::string& Folder, TRenameCalls& Calls)
{
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
        const std::string Probe = PassingPathIn(Folder);
        int Descriptor = -1;
        const int ErrorNumber = Calls.CreateExclusive(Probe, Descriptor);
        if (ErrorNumber == EEXIST)
            continue;
        if (ErrorNumber != 0)
            return false;
        ::close(Descriptor);
        Calls.Unlink(Probe);
        return true;
    }
    return false;
}

TRenameOutcome RenameWithin(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls);
TRenameOutcome LinkWay(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls);
TRenameOutcome PlaceholderWay(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls);

// Where case does not count, a new name that changes only the letter case of
// the file's own name finds the file itself at the target.
bool TargetIsTheSourceItself(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    const std::string Folder = FolderOf(SourcePath);
    const std::string SourceName = FileNamePart(SourcePath, TPathStyle::Posix);
    const std::string TargetName = FileNamePart(TargetPath, TPathStyle::Posix);
    if (Folder != FolderOf(TargetPath) || SourceName == TargetName ||
        UpperCasedName(SourceName) != UpperCasedName(TargetName))
        return false;
    struct stat Source {};
    struct stat Target {};
    if (Calls.Status(SourcePath, Source) != 0 || Calls.Status(TargetPath, Target) != 0)
        return false;
    if (Source.st_dev == Target.st_dev && Source.st_ino == Target.st_ino)
        return true;
    // FUSE drivers number files by path, so the two names of one file differ
    // in number: the listing then tells, holding the file's own name but not
    // the new one.
    std::vector<std::string> Names;
    if (!Calls.Names(Folder, Names))
        return false;
    bool SourceListed = false;
    for (const std::string& Name : Names) {
        if (Name == TargetName)
            return false;
        SourceListed = SourceListed || Name == SourceName;
    }
    return SourceListed;
}

// The file goes to a passing name first, which frees its own, then to the new
// name; it comes back when the new name has been taken meanwhile.
TRenameOutcome ChangeLetterCase(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
        const std::string Passing = PassingPathIn(FolderOf(SourcePath));
        const TRenameOutcome Away = RenameWithin(SourcePath, Passing, Calls);
        if (Away.Result == TRenameResult::TargetExists)
            continue;
        if (!Away.Succeeded())
            return Away;
        const TRenameOutcome Into = RenameWithin(Passing, TargetPath, Calls);
        if (Into.Succeeded())
            return Into;
        if (RenameWithin(Passing, SourcePath, Calls).Succeeded())
            return Into;
        return {TRenameResult::Refused,
                "its own name and the new one were both taken meanwhile; the file is now named \"" +
                    FileNamePart(Passing, TPathStyle::Posix) + "\""};
    }
    return Outcome(TRenameResult::TargetExists);
}

TRenameOutcome ExistingTarget(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    if (TargetIsTheSourceItself(SourcePath, TargetPath, Calls))
        return ChangeLetterCase(SourcePath, TargetPath, Calls);
    return Outcome(TRenameResult::TargetExists);
}

// The placeholder is still the file this rename made: nothing has been moved
// onto its name since.
bool StillThePlaceholder(const std::string& Path, const struct stat& Made, TRenameCalls& Calls)
{
    struct stat Now {};
    return Calls.Status(Path, Now) == 0 && S_ISREG(Now.st_mode) && Now.st_dev == Made.st_dev &&
           Now.st_ino == Made.st_ino && Now.st_size == Made.st_size;
}

TRenameOutcome PlaceholderWay(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    int Descriptor = -1;
    const int Created = Calls.CreateExclusive(TargetPath, Descriptor);
    if (Created == EEXIST)
        return ExistingTarget(SourcePath, TargetPath, Calls);
    if (Created != 0) {
        if (!Exists(Calls, SourcePath))
            return Outcome(TRenameResult::SourceGone);
        return FolderTakesNewFiles(FolderOf(TargetPath), Calls) ? NotAllowed(Created) : Refused(Created);
    }
    // Its own content tells the placeholder from a file another program
    // might move onto its name meanwhile.
    static constexpr std::string_view Mark = "VorskRenamer placeholder\n";
    struct stat Made {};
    const bool Marked = ::write(Descriptor, Mark.data(), Mark.size()) == static_cast<ssize_t>(Mark.size()) &&
                        ::fstat(Descriptor, &Made) == 0;
    const int ErrorNumber = Marked ? 0 : errno == 0 ? EIO : errno;
    ::close(Descriptor);
    if (!Marked) {
        Calls.Unlink(TargetPath);
        return Refused(ErrorNumber);
    }
    // This is the only moment a file at the target is replaced; a file moved
    // onto the placeholder since it was made is left alone.
    if (!StillThePlaceholder(TargetPath, Made, Calls))
        return Outcome(TRenameResult::TargetExists);
    const int Moved = Calls.Rename(SourcePath, TargetPath);
    if (Moved == 0)
        return Outcome(TRenameResult::Renamed);
    if (StillThePlaceholder(TargetPath, Made, Calls))
        Calls.Unlink(TargetPath);
    return FailureOf(Moved, SourcePath, Calls);
}

TRenameOutcome LinkWay(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    const int Linked = Calls.Link(SourcePath, TargetPath);
    if (Linked == 0) {
        const int Unlinked = Calls.Unlink(SourcePath);
        if (Unlinked != 0) {
            Calls.Unlink(TargetPath);
            return Refused(Unlinked);
        }
        return Outcome(TRenameResult::Renamed);
    }
    if (Linked == EEXIST)
        return ExistingTarget(SourcePath, TargetPath, Calls);
    if (!Exists(Calls, SourcePath))
        return Outcome(TRenameResult::SourceGone);
    // No hard links here (FAT, exFAT), or not for this file, or a name the
    // file system refuses: the placeholder tells which.
    return PlaceholderWay(SourcePath, TargetPath, Calls);
}

TRenameOutcome RenameWithin(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    const int ErrorNumber = Calls.RenameNoReplace(SourcePath, TargetPath);
    if (ErrorNumber == 0)
        return Outcome(TRenameResult::Renamed);
    if (ErrorNumber == EEXIST || ErrorNumber == ENOTEMPTY)
        return ExistingTarget(SourcePath, TargetPath, Calls);
    // EINVAL means either that the file system cannot keep the promise of
    // RENAME_NOREPLACE (FUSE drivers) or that it does not allow the name
    // (kernel vfat); the next ways tell the two apart.
    if (ErrorNumber == EINVAL || ErrorNumber == ENOSYS || ErrorNumber == EOPNOTSUPP ||
        (ErrorNumber == ENOENT && Exists(Calls, SourcePath)))
        return LinkWay(SourcePath, TargetPath, Calls);
    return FailureOf(ErrorNumber, SourcePath, Calls);
}

bool HoldsNul(const std::string& Path)
{
    return Path.find('\0') != std::string::npos;
}

// What every way checks first.
std::optional<TRenameOutcome> Unrenamable(const std::string& SourcePath, const std::string& TargetPath,
                                          TRenameCalls& Calls)
{
    // A C string ends at the NUL; the file would get the name cut there.
    if (HoldsNul(SourcePath) || HoldsNul(TargetPath))
        return TRenameOutcome{TRenameResult::NameNotAllowed, "a file name cannot hold a NUL character"};
    if (IsFolder(Calls, SourcePath))
        return Refused(EISDIR);
    return std::nullopt;
}

} // namespace

TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                   TRenameCalls& Calls)
{
    if (auto Outcome = Unrenamable(SourceUtf8Path, TargetUtf8Path, Calls))
        return *Outcome;
    return RenameWithin(SourceUtf8Path, TargetUtf8Path, Calls);
}

TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path)
{
    return RenameFileNoReplace(SourceUtf8Path, TargetUtf8Path, SystemRenameCalls());
}

TRenameOutcome LinkRenameNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                   TRenameCalls& Calls)
{
    if (auto Outcome = Unrenamable(SourceUtf8Path, TargetUtf8Path, Calls))
        return *Outcome;
    return LinkWay(SourceUtf8Path, TargetUtf8Path, Calls);
}

TRenameOutcome PlaceholderRenameNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                          TRenameCalls& Calls)
{
    if (auto Outcome = Unrenamable(SourceUtf8Path, TargetUtf8Path, Calls))
        return *Outcome;
    return PlaceholderWay(SourceUtf8Path, TargetUtf8Path, Calls);
}

} // namespace Platform
