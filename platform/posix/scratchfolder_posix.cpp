#include "platform/scratchfolder.h"

#include "platform/filesystem.h"
#include "platform/placeholderrecord.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/filesystem_posix.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <shared_mutex>
#include <stdlib.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform {

namespace {

constexpr std::string_view FolderPrefix = "VorskRenamer-";
// mkdtemp's six letters and digits.
constexpr std::size_t FolderSuffixLength = 6;

bool SameFile(const struct stat& First, const struct stat& Second)
{
    return First.st_dev == Second.st_dev && First.st_ino == Second.st_ino;
}

// A folder of this user's that nobody else may enter: as mkdtemp makes them.
bool IsPrivateFolder(const struct stat& Status)
{
    return S_ISDIR(Status.st_mode) && Status.st_uid == ::geteuid() && (Status.st_mode & 077) == 0;
}

bool IsScratchFolderName(std::string_view Name)
{
    if (Name.size() != FolderPrefix.size() + FolderSuffixLength || Name.substr(0, FolderPrefix.size()) != FolderPrefix)
        return false;
    for (const char Letter : Name.substr(FolderPrefix.size())) {
        const bool Alphanumeric =
            (Letter >= '0' && Letter <= '9') || (Letter >= 'a' && Letter <= 'z') || (Letter >= 'A' && Letter <= 'Z');
        if (!Alphanumeric)
            return false;
    }
    return true;
}

// The names in an open folder, read through a descriptor of their own.
template <class Visitor>
bool ForEachName(int Folder, Visitor&& Visit)
{
    const int Listing = ::dup(Folder);
    if (Listing < 0)
        return false;
    DIR* Entries = ::fdopendir(Listing);
    if (Entries == nullptr) {
        ::close(Listing);
        return false;
    }
    ::rewinddir(Entries);
    while (const dirent* Entry = ::readdir(Entries)) {
        const std::string_view Name = Entry->d_name;
        if (Name != "." && Name != "..")
            Visit(Entry->d_name);
    }
    ::closedir(Entries);
    return true;
}

// Removes the folder Name of the open folder Parent when it is an abandoned
// scratch folder. The lock is taken before anything inside is touched and held
// until the folder is gone, so that a copy starting at this moment, whose new
// folder has not been locked yet, loses nothing but an empty folder it then
// makes again.
bool RemoveIfAbandoned(int Parent, const std::string& ParentPath, const char* Name)
{
    TDescriptor Folder(::openat(Parent, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat Held {};
    if (Folder.Get() < 0 || ::fstat(Folder.Get(), &Held) != 0 || !IsPrivateFolder(Held))
        return false;
    // A running copy holds its folder locked. A drive without locks gives no
    // answer either way: the folder is then left alone.
    if (::flock(Folder.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // A rename that died may have left a placeholder under a package's new
    // name: its record here tells where, and it goes if it is still ours.
    RemoveLeftPlaceholder(ParentPath + '/' + Name + '/' + std::string(PlaceholderRecordName));
    // Files and links only: a link is removed itself, never followed; a
    // folder inside makes the last step fail and leaves the folder.
    std::vector<std::string> Inside;
    ForEachName(Folder.Get(), [&](const char* Entry) { Inside.emplace_back(Entry); });
    for (const std::string& Entry : Inside)
        ::unlinkat(Folder.Get(), Entry.c_str(), 0);
    struct stat AtName {};
    return ::fstatat(Parent, Name, &AtName, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(AtName, Held) &&
           ::unlinkat(Parent, Name, AT_REMOVEDIR) == 0;
}

} // namespace

void TScratchFolder::MakeFolder()
{
    std::string Parent = TemporaryFolder();
    if (!FolderExists(Parent) && ::mkdir(Parent.c_str(), 0700) != 0)
        ThrowFileError("Unable to create folder", Parent, errno);
    if (Parent.back() != '/')
        Parent += '/';
    // Between its making and its locking, a copy of the program starting up
    // may take the new folder for abandoned and remove it: then another.
    constexpr int Attempts = 8;
    for (int Attempt = 1;; ++Attempt) {
        // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
        std::string Template = Parent + std::string(FolderPrefix) + std::string(FolderSuffixLength, 'X');
        if (!::mkdtemp(Template.data()))
            ThrowFileError("Unable to create folder", Template, errno);
        TDescriptor Folder(::open(Template.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (Folder.Get() < 0) {
            if (errno == ENOENT && Attempt < Attempts)
                continue;
            const int ErrorNumber = errno;
            ::rmdir(Template.c_str());
            ThrowFileError("Unable to open folder", Template, ErrorNumber);
        }
        // Held for as long as the folder is in use. A drive that has no locks
        // keeps the folder all the same, unprotected from a later start.
        const bool Locked = ::flock(Folder.Get(), LOCK_EX | LOCK_NB) == 0;
        if (!Locked && errno == EWOULDBLOCK) {
            if (Attempt < Attempts)
                continue; // being removed by the copy that holds it now
            ThrowFileError("Unable to lock folder", Template, EWOULDBLOCK);
        }
        struct stat Held {};
        struct stat AtPath {};
        if (::fstat(Folder.Get(), &Held) != 0 || ::lstat(Template.c_str(), &AtPath) != 0 || !SameFile(Held, AtPath)) {
            if (Attempt < Attempts)
                continue; // removed before it was locked
            ThrowFileError("Unable to create folder", Template, ENOENT);
        }
        FolderPath_ = Template;
        HeldFolder_ = Folder.Release();
        return;
    }
}

// lstat: a link put in the folder's place is not the folder.
bool TScratchFolder::StillOurs() const
{
    struct stat Held {};
    struct stat AtPath {};
    return HeldFolder_ >= 0 && ::fstat(static_cast<int>(HeldFolder_), &Held) == 0 &&
           ::lstat(FolderPath_.c_str(), &AtPath) == 0 && SameFile(AtPath, Held) && IsPrivateFolder(AtPath);
}

TPassThroughResult TScratchFolder::PassThrough(std::string_view FileName, std::string_view Data, std::string& Content)
{
    const std::string Name(FileName);
    std::string LastPath;
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        {
            const std::shared_lock<std::shared_timed_mutex> Using(Mutex_);
            if (HeldFolder_ >= 0) {
                LastPath = FolderPath_ + '/' + Name;
                const TPassThroughResult Result =
                    PassThroughNewFileAt(static_cast<int>(HeldFolder_), Name, LastPath, Data, Content);
                if (Result != TPassThroughResult::FolderGone)
                    return Result;
            }
        }
        // Not made yet, or swept away since: made (anew) here.
        Path();
    }
    // Swept away as often as it was made.
    ThrowFileError("Unable to create file", LastPath.empty() ? Name : LastPath, ENOENT);
}

void TScratchFolder::ReleaseFolder() noexcept
{
    if (HeldFolder_ >= 0)
        ::close(static_cast<int>(HeldFolder_));
    HeldFolder_ = -1;
}

std::size_t RemoveAbandonedScratchFolders() noexcept
{
    try {
        const std::string Parent = TemporaryFolder();
        const TDescriptor Folder(::open(Parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (Folder.Get() < 0)
            return 0;
        std::vector<std::string> Candidates;
        ForEachName(Folder.Get(), [&](const char* Name) {
            if (IsScratchFolderName(Name))
                Candidates.emplace_back(Name);
        });
        std::size_t Removed = 0;
        for (const std::string& Name : Candidates)
            Removed += RemoveIfAbandoned(Folder.Get(), Parent, Name.c_str()) ? 1 : 0;
        return Removed;
    } catch (...) {
        return 0; // out of memory: nothing more is removed
    }
}

} // namespace Platform
