#pragma once

#include "platform/filesystem.h"

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace Platform {

// A folder of this running program's own inside the temporary folder,
// readable by its owner only, where song descriptions are extracted. Another
// user or a second running copy can neither plant nor swap files in it.
// Made on first use, and made anew where a cleaner of the temporary folder
// could take it away meanwhile; removed with everything in it when the object
// goes. Several threads may use one object at once, each with scratch files
// of its own names.
class TScratchFolder {
public:
    TScratchFolder() = default;
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // The folder's path, making it first if needed: when the folder made
    // before is gone, or something else now lies at its path, a new folder is
    // made under a new name. Throws TFileError when the temporary folder or
    // this folder cannot be made. A copy: another thread may make the folder
    // anew at any time.
    std::string Path();

    // Path() joined with a file name.
    std::string FilePath(std::string_view FileName);

    // PassThroughNewFile for the file of this name in the folder, made anew
    // first when it has gone. Where the system allows, the file is made in the
    // folder held open rather than at its path: what lies at the path then
    // needs no look before each file.
    TPassThroughResult PassThrough(std::string_view FileName, std::string_view Data, std::string& Content);

    // Removes the folder now (also used on an immediate exit). A folder that
    // is no longer the one this object made is left alone.
    void Remove() noexcept;

private:
    void MakeFolder();
    bool StillOurs() const;
    void ReleaseFolder() noexcept;

    // Guards the folder's path and the folder held open. Threads test the
    // folder side by side; one alone makes or removes it, so that no thread
    // makes it while another removes it, and two never make one each.
    std::shared_mutex Mutex_;
    std::string FolderPath_;
    // The folder is kept open while it is in use: a descriptor, or a handle
    // on Windows. On Linux that keeps its number from passing on to a new
    // folder, so the folder at the path can be told apart from one that
    // someone else made there later; Windows holds it without letting others
    // delete it, so that no cleaner takes it away.
    std::intptr_t HeldFolder_ = -1;
};

} // namespace Platform
