#include "ui/batchprogress.h"

void TBatchProgress::Begin(const std::string& FileName)
{
    const std::lock_guard<std::mutex> Lock(Mutex_);
    // Assigned into the room already there: no allocation a file.
    FileName_.assign(FileName);
}

std::string TBatchProgress::FileName() const
{
    const std::lock_guard<std::mutex> Lock(Mutex_);
    return FileName_;
}
