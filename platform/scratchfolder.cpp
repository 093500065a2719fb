#include "platform/scratchfolder.h"

#include "platform/filesystem.h"

#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <system_error>

namespace Platform {

TScratchFolder::~TScratchFolder()
{
    Remove();
}

std::string TScratchFolder::Path()
{
    {
        const std::shared_lock<std::shared_mutex> Testing(Mutex_);
        if (!FolderPath_.empty() && StillOurs())
            return FolderPath_;
    }
    const std::unique_lock<std::shared_mutex> Making(Mutex_);
    // Another thread may have made it anew meanwhile.
    if (FolderPath_.empty() || !StillOurs()) {
        // Whatever lies at the old path now is not ours to touch.
        ReleaseFolder();
        FolderPath_.clear();
        MakeFolder();
    }
    return FolderPath_;
}

std::string TScratchFolder::FilePath(std::string_view FileName)
{
    std::string Result = Path();
#ifdef _WIN32
    Result += '\\';
#else
    Result += '/';
#endif
    Result += FileName;
    return Result;
}

void TScratchFolder::Remove() noexcept
{
    const std::unique_lock<std::shared_mutex> Removing(Mutex_);
    if (FolderPath_.empty())
        return;
    const bool Ours = StillOurs();
    // Windows removes no folder that is held open.
    ReleaseFolder();
    if (Ours) {
        std::error_code Ignored;
        std::filesystem::remove_all(PathFromUtf8(FolderPath_), Ignored);
    }
    FolderPath_.clear();
}

} // namespace Platform
