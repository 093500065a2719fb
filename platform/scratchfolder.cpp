#include "platform/scratchfolder.h"

#include "platform/fileerror.h"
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
        const std::shared_lock<std::shared_timed_mutex> Testing(Mutex_);
        if (!FolderPath_.empty() && StillOurs())
            return FolderPath_;
    }
    const std::unique_lock<std::shared_timed_mutex> Making(Mutex_);
    if (Closed_.load())
        throw TFileError("The scratch folder is closed: the program is ending");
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
    const std::unique_lock<std::shared_timed_mutex> Removing(Mutex_);
    RemoveHeld();
}

bool TScratchFolder::Close(std::chrono::milliseconds MaxWait) noexcept
{
    // Set first: a reader that gets past a stuck one makes no folder anew.
    Closed_ = true;
    std::unique_lock<std::shared_timed_mutex> Removing(Mutex_, std::defer_lock);
    if (!Removing.try_lock_for(MaxWait))
        return false;
    RemoveHeld();
    return true;
}

void TScratchFolder::RemoveHeld() noexcept
{
    if (FolderPath_.empty())
        return;
    const bool Ours = StillOurs();
#ifdef _WIN32
    // Windows removes no folder that is held open.
    ReleaseFolder();
#endif
    // Elsewhere it is held until it is gone, so that no copy starting now
    // takes it for abandoned and removes it alongside.
    if (Ours) {
        std::error_code Ignored;
        std::filesystem::remove_all(PathFromUtf8(FolderPath_), Ignored);
    }
    ReleaseFolder();
    FolderPath_.clear();
}

} // namespace Platform
