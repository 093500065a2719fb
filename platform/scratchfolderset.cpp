#include "platform/scratchfolderset.h"

#include <algorithm>

namespace Platform {

TScratchFolderSet::TScratchFolderSet(int Count)
    : Count_(std::max(Count, 1)), Folders_(std::make_unique<TScratchFolder[]>(static_cast<std::size_t>(Count_)))
{
}

bool TScratchFolderSet::Close(std::chrono::milliseconds MaxWait) noexcept
{
    // One deadline for all: a reader stuck on a drive that stopped answering
    // holds its own folder only.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point Deadline = Clock::now() + MaxWait;
    bool AllGone = true;
    for (int Reader = 0; Reader < Count_; ++Reader) {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now());
        AllGone = Folders_[static_cast<std::size_t>(Reader)].Close(std::max(Left, std::chrono::milliseconds(0))) &&
                  AllGone;
    }
    return AllGone;
}

} // namespace Platform
