#include "platform/scratchfolder.h"

#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "platform/posix/filesystem_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <shared_mutex>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

void TScratchFolder::MakeFolder()
{
    std::string Parent = TemporaryFolder();
    if (!FolderExists(Parent) && ::mkdir(Parent.c_str(), 0700) != 0)
        throw TFileError("Unable to create folder \"" + Parent + "\": " + std::strerror(errno));
    if (Parent.back() != '/')
        Parent += '/';
    // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
    std::string Template = Parent + "VorskRenamer-XXXXXX";
    if (!::mkdtemp(Template.data()))
        throw TFileError("Unable to create folder \"" + Template + "\": " + std::strerror(errno));
    const int Folder = ::open(Template.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Folder < 0) {
        const int ErrorNumber = errno;
        ::rmdir(Template.c_str());
        throw TFileError("Unable to open folder \"" + Template + "\": " + std::strerror(ErrorNumber));
    }
    FolderPath_ = Template;
    HeldFolder_ = Folder;
}

// lstat: a link put in the folder's place is not the folder.
bool TScratchFolder::StillOurs() const
{
    struct stat Held {};
    struct stat AtPath {};
    return HeldFolder_ >= 0 && ::fstat(static_cast<int>(HeldFolder_), &Held) == 0 &&
           ::lstat(FolderPath_.c_str(), &AtPath) == 0 && S_ISDIR(AtPath.st_mode) &&
           AtPath.st_dev == Held.st_dev && AtPath.st_ino == Held.st_ino && AtPath.st_uid == ::geteuid() &&
           (AtPath.st_mode & 077) == 0;
}

TPassThroughResult TScratchFolder::PassThrough(std::string_view FileName, std::string_view Data, std::string& Content)
{
    const std::string Name(FileName);
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        {
            const std::shared_lock<std::shared_mutex> Using(Mutex_);
            if (HeldFolder_ >= 0) {
                const TPassThroughResult Result = PassThroughNewFileAt(static_cast<int>(HeldFolder_), Name,
                                                                       FolderPath_ + '/' + Name, Data, Content);
                if (Result != TPassThroughResult::FolderGone)
                    return Result;
            }
        }
        // Not made yet, or swept away since: made (anew) here.
        Path();
    }
    return TPassThroughResult::WriteFailed;
}

void TScratchFolder::ReleaseFolder() noexcept
{
    if (HeldFolder_ >= 0)
        ::close(static_cast<int>(HeldFolder_));
    HeldFolder_ = -1;
}

} // namespace Platform
