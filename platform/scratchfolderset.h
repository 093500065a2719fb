#pragma once

#include "platform/scratchfolder.h"

#include <chrono>
#include <memory>

namespace Platform {

// A scratch folder for each thread that reads packages side by side. Files
// made and removed in one folder by several threads at once queue on that
// folder's lock in the kernel: on 15 cores, 8 readers sharing one folder
// spent a third of their processor time waiting for it, while 8 programs
// with a folder each did not. Each folder is made on its reader's first use.
class TScratchFolderSet {
public:
    explicit TScratchFolderSet(int Count);

    int Count() const { return Count_; }

    // The folder of the reader numbered Reader, from 0.
    TScratchFolder& operator[](int Reader) { return Folders_[static_cast<std::size_t>(Reader)]; }

    // Closes every folder for good (TScratchFolder::Close), waiting at most
    // MaxWait in all for the readers that use them. Whether all are gone.
    bool Close(std::chrono::milliseconds MaxWait) noexcept;

private:
    int Count_;
    std::unique_ptr<TScratchFolder[]> Folders_;
};

} // namespace Platform
