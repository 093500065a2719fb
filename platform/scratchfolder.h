#pragma once

#include <string>
#include <string_view>

namespace Platform {

// A folder of this running program's own inside the temporary folder,
// readable by its owner only, where song descriptions are extracted. Another
// user or a second running copy can neither plant nor swap files in it.
// Made on first use; removed with everything in it when the object goes.
class TScratchFolder {
public:
    TScratchFolder() = default;
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // The folder's path, making it first if needed. Throws TFileError when
    // the temporary folder or this folder cannot be made.
    const std::string& Path();

    // Path() joined with a file name.
    std::string FilePath(std::string_view FileName);

    // Removes the folder now (also used on an immediate exit).
    void Remove() noexcept;

private:
    std::string FolderPath_;
};

} // namespace Platform
