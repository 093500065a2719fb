#include "scratchfolder.h"

#include "fileerror.h"
#include "filesystem.h"

#include <cerrno>
#include <cstring>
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
    struct stat Status {};
    if (::lstat(Template.c_str(), &Status) != 0)
        throw TFileError("Unable to create folder \"" + Template + "\": " + std::strerror(errno));
    FolderPath_ = Template;
    Identity_ = {static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)};
}

// lstat: a link put in the folder's place is not the folder.
bool TScratchFolder::StillOurs() const
{
    struct stat Status {};
    return ::lstat(FolderPath_.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode) &&
           Status.st_uid == ::geteuid() && (Status.st_mode & 077) == 0 &&
           TFolderIdentity{static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)} ==
               Identity_;
}

} // namespace Platform
