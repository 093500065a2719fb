#include "platform/posix/renamefile_posix.h"

#include "platform/foldersource.h"
#include "util/passingname.h"
#include "util/pathparts.h"
#include "util/unicodetext.h"

#include <cerrno>
#include <climits>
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

void TRenameCalls::NotePlaceholder(const std::string& Path, std::string_view Content)
{
    if (Record_)
        Record_->Note(Path, Content);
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

TRenameOutcome Outcome(TRenameResult Result, int ErrorNumber)
{
    return {Result, std::strerror(ErrorNumber)};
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

bool SameFile(const struct stat& One, const struct stat& Other)
{
    return One.st_dev == Other.st_dev && One.st_ino == Other.st_ino;
}

std::string FolderOf(const std::string& Path)
{
    std::string Folder = FolderPart(Path, TPathStyle::Posix);
    return Folder.empty() ? std::string(".") : Folder;
}

// The longest name the folder's drive takes, in bytes, and no longer than
// leaves its path within the system's limit. Drives that Windows reads count
// 255 UTF-16 units and their Linux drivers tell 255: a name of at most 255
// bytes fits every drive.
std::size_t LongestNameIn(const std::string& Folder)
{
    const long Longest = ::pathconf(Folder.c_str(), _PC_NAME_MAX);
    const std::size_t Name = Longest > 0 && Longest < 255 ? static_cast<std::size_t>(Longest) : 255;
    const std::size_t PathRoom = PATH_MAX - 1 > Folder.size() + 1 ? PATH_MAX - 1 - (Folder.size() + 1) : 0;
    return std::min(Name, PathRoom);
}

// Which is too long after ENAMETOOLONG: the whole path, which the kernel
// measures first, or the new name, against its drive's limit for a name
// (bytes as the drive tells; 255 UTF-16 units on the drives Windows reads).
TRenameOutcome TooLong(const std::string& SourcePath, const std::string& TargetPath)
{
    if (SourcePath.size() >= PATH_MAX || TargetPath.size() >= PATH_MAX)
        return Outcome(TRenameResult::PathTooLong, ENAMETOOLONG);
    const std::string Name = FileNamePart(TargetPath, TPathStyle::Posix);
    const long Longest = ::pathconf(FolderOf(TargetPath).c_str(), _PC_NAME_MAX);
    if ((Longest > 0 && Name.size() > static_cast<std::size_t>(Longest)) || Utf16Length(Name) > 255)
        return Outcome(TRenameResult::NameTooLong, ENAMETOOLONG);
    return Outcome(TRenameResult::PathTooLong, ENAMETOOLONG);
}

// The cause of a refusal whose error number tells it. A missing path may be
// the source or the target's folder; only the first means the file has gone.
TRenameOutcome FailureOf(int ErrorNumber, const std::string& SourcePath, const std::string& TargetPath,
                         TRenameCalls& Calls)
{
    switch (ErrorNumber) {
    case EEXIST:
    case ENOTEMPTY:
        return Outcome(TRenameResult::TargetExists);
    case ENOENT:
        if (!Exists(Calls, SourcePath))
            return Outcome(TRenameResult::SourceGone);
        return Outcome(TRenameResult::Refused, ErrorNumber);
    case EROFS:
        return Outcome(TRenameResult::FolderReadOnly, ErrorNumber);
    case EACCES:
    case EPERM:
        return Outcome(TRenameResult::NoPermission, ErrorNumber);
    case EBUSY:
    case ETXTBSY:
        return Outcome(TRenameResult::FileInUse, ErrorNumber);
    case ENOSPC:
    case EDQUOT:
        return Outcome(TRenameResult::DriveFull, ErrorNumber);
    case ENAMETOOLONG:
        return TooLong(SourcePath, TargetPath);
    case EINVAL:
    case EILSEQ:
        return Outcome(TRenameResult::NameNotAllowed, ErrorNumber);
    default:
        return Outcome(TRenameResult::Refused, ErrorNumber);
    }
}

std::string RandomHex(int Digits)
{
    thread_local std::mt19937_64 Random{std::random_device{}()};
    static const char Hex[] = "0123456789abcdef";
    std::string Text;
    std::uint64_t Bits = Random();
    for (int Digit = 0; Digit < Digits; ++Digit, Bits >>= 4) {
        if (Digit % 16 == 0 && Digit > 0)
            Bits = Random();
        Text += Hex[Bits & 0xF];
    }
    return Text;
}

// Removes the file at Path only while it is still the file Made describes,
// made by this program: a file that another program has moved onto that name
// since stays.
void RemoveIfStill(const std::string& Path, const struct stat& Made, TRenameCalls& Calls)
{
    struct stat Now {};
    if (Calls.Status(Path, Now) == 0 && S_ISREG(Now.st_mode) && SameFile(Now, Made))
        Calls.Unlink(Path);
}

// Whether the folder takes a new file of a plain name: when it does, a
// refused new file was refused for its name. The test file says what it is,
// should the program end before it is gone.
bool FolderTakesNewFiles(const std::string& Folder, TRenameCalls& Calls)
{
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
        const std::string Probe =
            TargetPath(Folder + "/x", "VorskRenamer write test " + RandomHex(16) + ".tmp", TPathStyle::Posix);
        Calls.NotePlaceholder(Probe, {});
        int Descriptor = -1;
        const int ErrorNumber = Calls.CreateExclusive(Probe, Descriptor);
        if (ErrorNumber == EEXIST)
            continue;
        if (ErrorNumber != 0)
            return false;
        struct stat Made {};
        const bool Known = ::fstat(Descriptor, &Made) == 0;
        ::close(Descriptor);
        if (Known)
            RemoveIfStill(Probe, Made, Calls);
        return true;
    }
    return false;
}

// Why the placeholder could not be made. Drivers answer a name they do not
// take in many ways (fusefat EPERM, exfat-fuse ENOENT or EILSEQ, vfat
// EINVAL): where the folder takes a file of a plain name, the name is at
// fault, for its length or for a character.
TRenameOutcome CreationFailure(int ErrorNumber, const std::string& SourcePath, const std::string& TargetPath,
                               TRenameCalls& Calls)
{
    switch (ErrorNumber) {
    case EROFS:
    case EACCES:
    case EBUSY:
    case ETXTBSY:
    case ENOSPC:
    case EDQUOT:
    case ENAMETOOLONG:
        return FailureOf(ErrorNumber, SourcePath, TargetPath, Calls);
    default:
        break;
    }
    if (!FolderTakesNewFiles(FolderOf(TargetPath), Calls))
        return FailureOf(ErrorNumber, SourcePath, TargetPath, Calls);
    const TRenameOutcome Length = TooLong(SourcePath, TargetPath);
    if (Length.Result == TRenameResult::NameTooLong)
        return Outcome(TRenameResult::NameTooLong, ErrorNumber);
    return Outcome(TRenameResult::NameNotAllowed, ErrorNumber);
}

TRenameOutcome RenameWithin(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls);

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
    if (SameFile(Source, Target))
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
// name; it comes back when the new name has been taken meanwhile. The passing
// name is visible and tells which package it is and what is under way.
TRenameOutcome ChangeLetterCase(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    const std::string Folder = FolderOf(SourcePath);
    const std::string SourceName = FileNamePart(SourcePath, TPathStyle::Posix);
    const std::string TargetName = FileNamePart(TargetPath, TPathStyle::Posix);
    const std::size_t Longest = LongestNameIn(Folder);
    for (int Attempt = 1; Attempt <= 4; ++Attempt) {
        const std::string Passing =
            ::TargetPath(SourcePath, PassingName(SourceName, TargetName, Longest, Attempt), TPathStyle::Posix);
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

// The placeholder is still the file this rename made, as it made it: nothing
// has been moved onto its name since.
bool StillThePlaceholder(const std::string& Path, const struct stat& Made, std::size_t Size, TRenameCalls& Calls)
{
    struct stat Now {};
    return Calls.Status(Path, Now) == 0 && S_ISREG(Now.st_mode) && SameFile(Now, Made) &&
           static_cast<std::size_t>(Now.st_size) == Size;
}

TRenameOutcome PlaceholderWay(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    // Its own content, never written by anyone else, tells the placeholder
    // from a file another program might move onto its name, also to the next
    // start that finds it noted in the record.
    const std::string Mark = "VorskRenamer placeholder " + RandomHex(32) + "\n";
    Calls.NotePlaceholder(TargetPath, Mark);
    int Descriptor = -1;
    const int Created = Calls.CreateExclusive(TargetPath, Descriptor);
    if (Created == EEXIST)
        return ExistingTarget(SourcePath, TargetPath, Calls);
    if (Created != 0) {
        if (!Exists(Calls, SourcePath))
            return Outcome(TRenameResult::SourceGone);
        return CreationFailure(Created, SourcePath, TargetPath, Calls);
    }
    struct stat Made {};
    const bool Known = ::fstat(Descriptor, &Made) == 0;
    const bool Marked = Known && ::write(Descriptor, Mark.data(), Mark.size()) == static_cast<ssize_t>(Mark.size());
    const int ErrorNumber = Marked ? 0 : errno == 0 ? EIO : errno;
    ::close(Descriptor);
    if (!Marked) {
        if (Known)
            RemoveIfStill(TargetPath, Made, Calls);
        return FailureOf(ErrorNumber, SourcePath, TargetPath, Calls);
    }
    // This is the only moment a file at the target is replaced; a file moved
    // onto the placeholder since it was made is left alone.
    if (!StillThePlaceholder(TargetPath, Made, Mark.size(), Calls))
        return Outcome(TRenameResult::TargetExists);
    const int Moved = Calls.Rename(SourcePath, TargetPath);
    if (Moved == 0)
        return Outcome(TRenameResult::Renamed);
    if (StillThePlaceholder(TargetPath, Made, Mark.size(), Calls))
        Calls.Unlink(TargetPath);
    return FailureOf(Moved, SourcePath, TargetPath, Calls);
}

TRenameOutcome LinkWay(const std::string& SourcePath, const std::string& TargetPath, TRenameCalls& Calls)
{
    const int Linked = Calls.Link(SourcePath, TargetPath);
    if (Linked == 0) {
        const int Unlinked = Calls.Unlink(SourcePath);
        // Gone meanwhile: its new name is all the file has left.
        if (Unlinked == 0 || Unlinked == ENOENT)
            return Outcome(TRenameResult::Renamed);
        // The new name goes again only while both names still are the one file.
        struct stat Source {};
        struct stat Target {};
        if (Calls.Status(SourcePath, Source) == 0 && Calls.Status(TargetPath, Target) == 0 &&
            SameFile(Source, Target) && Target.st_nlink > 1)
            Calls.Unlink(TargetPath);
        return FailureOf(Unlinked, SourcePath, TargetPath, Calls);
    }
    if (Linked == EEXIST)
        return ExistingTarget(SourcePath, TargetPath, Calls);
    if (!Exists(Calls, SourcePath))
        return Outcome(TRenameResult::SourceGone);
    // No hard links here (FAT and exFAT answer EPERM or EINVAL), or not for
    // this file, or a name the file system refuses: the placeholder tells which.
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
    return FailureOf(ErrorNumber, SourcePath, TargetPath, Calls);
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
        return Outcome(TRenameResult::Refused, EISDIR);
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

TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                   TPlaceholderRecord& Record)
{
    TRenameCalls Calls(&Record);
    return RenameFileNoReplace(SourceUtf8Path, TargetUtf8Path, Calls);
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
