#include "scratchfolder.h"

#include "fileerror.h"
#include "filesystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>

namespace Platform {

const std::string& TScratchFolder::Path()
{
    if (!FolderPath_.empty())
        return FolderPath_;
    std::string Parent = TemporaryFolder();
    if (!FolderExists(Parent) && ::mkdir(Parent.c_str(), 0700) != 0)
        throw TFileError("Unable to create folder \"" + Parent + "\": " + std::strerror(errno));
    if (Parent.back() != '/')
        Parent += '/';
    // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
    std::string Template = Parent + "VorskRenamer-XXXXXX";
    if (!::mkdtemp(Template.data()))
        throw TFileError("Unable to create folder \"" + Template + "\": " + std::strerror(errno));
    FolderPath_ = Template;
    return FolderPath_;
}

} // namespace Platform
