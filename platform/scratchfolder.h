#pragma once

#include "platform/filesystem.h"

#include <atomic>
#include <chrono>
#include <cstddef>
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
//
// While the program uses the folder it holds it: on Linux a lock on the
// folder, on Windows the folder open without leave to delete it. A folder of
// this kind that nobody holds was left by a run that died, and the next run
// removes it (RemoveAbandonedScratchFolders).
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
    // needs no look before each file. Throws TFileError naming the scratch
    // file and the system's reason when it cannot be made, written or read
    // back (a full drive among others).
    TPassThroughResult PassThrough(std::string_view FileName, std::string_view Data, std::string& Content);

    // Removes the folder now; a later use makes a new one. A folder that is no
    // longer the one this object made is left alone.
    void Remove() noexcept;

    // Removes the folder for good, as the program ends: no folder is made
    // after this, and a reader that comes later fails with TFileError. Waits
    // at most MaxWait for the readers that use the folder at this moment (a
    // drive that stopped answering keeps them); past that the folder stays,
    // held until the program ends, for the next run to remove. Whether the
    // folder is gone (or none was made).
    bool Close(std::chrono::milliseconds MaxWait) noexcept;

private:
    void MakeFolder();
    bool StillOurs() const;
    void ReleaseFolder() noexcept;
    void RemoveHeld() noexcept;

    // Guards the folder's path and the folder held open. Threads test the
    // folder side by side; one alone makes or removes it, so that no thread
    // makes it while another removes it, and two never make one each.
    std::shared_timed_mutex Mutex_;
    std::atomic<bool> Closed_{false};
    std::string FolderPath_;
    // The folder is kept open while it is in use: a descriptor, or a handle
    // on Windows. On Linux that keeps its number from passing on to a new
    // folder, so the folder at the path can be told apart from one that
    // someone else made there later; Windows holds it without letting others
    // delete it, so that no cleaner takes it away.
    std::intptr_t HeldFolder_ = -1;
};

// Removes the scratch folders of this program's kind in the temporary folder
// that runs which died have left behind: only plain folders of this user's,
// named as this program names them, that no running copy holds, with nothing
// in them but files (or links, removed themselves, never followed). Anything
// else is left alone. For the start of the program; never fails, returns how
// many folders went.
std::size_t RemoveAbandonedScratchFolders() noexcept;

} // namespace Platform
