#include "scratchfolder.h"

#include "filesystem.h"

#include <filesystem>
#include <system_error>

namespace Platform {

TScratchFolder::~TScratchFolder()
{
    Remove();
}

std::string TScratchFolder::Path()
{
    const std::lock_guard<std::mutex> Lock(Mutex_);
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
    const std::lock_guard<std::mutex> Lock(Mutex_);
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
