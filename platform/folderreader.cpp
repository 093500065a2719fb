/*
 * Runs folder reads on one detached thread and holds the results for polling. Request queues a
 * folder, Work reads it and appends its state to Done, and TakeRead empties Done. The queue,
 * results and flags sit in one shared block under one mutex.
 */
#include "platform/folderreader.h"

#include "platform/foldersource.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace Platform {

struct TFolderReader::TShared {
    explicit TShared(TRead ReadWith) : Read(std::move(ReadWith)) {}

    const TRead Read;
    std::mutex Mutex;
    std::condition_variable Asked;
    std::deque<std::string> Queue;
    std::vector<TFolderRead> Done;
    // Counts Discard calls: a read begun before the last one is dropped.
    std::uint64_t Epoch = 0;
    bool Reading = false;
    bool Started = false;
    bool Stopping = false;
};

TFolderReader::TFolderReader(TRead Read)
    : Shared_(std::make_shared<TShared>(Read ? std::move(Read) : TRead(ReadFolderState)))
{
}

TFolderReader::~TFolderReader()
{
    const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
    Shared_->Stopping = true;
    Shared_->Queue.clear();
    Shared_->Done.clear();
    Shared_->Asked.notify_all();
}

void TFolderReader::Request(std::string Utf8Folder)
{
    const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
    Shared_->Queue.push_back(std::move(Utf8Folder));
    if (!Shared_->Started) {
        Shared_->Started = true;
        // The thread's own copy of the pointer keeps the block alive after the reader is gone. It
        // starts with the first request, so a reader never asked has no thread.
        std::thread([Shared = Shared_] { Work(Shared); }).detach();
    }
    Shared_->Asked.notify_all();
}

std::vector<TFolderReader::TFolderRead> TFolderReader::TakeRead()
{
    const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
    return std::exchange(Shared_->Done, {});
}

void TFolderReader::Discard()
{
    const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
    ++Shared_->Epoch;
    Shared_->Queue.clear();
    Shared_->Done.clear();
}

bool TFolderReader::Pending() const
{
    const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
    return !Shared_->Queue.empty() || Shared_->Reading || !Shared_->Done.empty();
}

void TFolderReader::Work(const std::shared_ptr<TShared>& Shared)
{
    std::unique_lock<std::mutex> Lock(Shared->Mutex);
    for (;;) {
        Shared->Asked.wait(Lock, [&] { return !Shared->Queue.empty() || Shared->Stopping; });
        if (Shared->Stopping)
            return;
        std::string Folder = std::move(Shared->Queue.front());
        Shared->Queue.pop_front();
        // If this is 3 and Discard raises the shared count to 4 during the read, the state is
        // dropped below.
        const std::uint64_t Epoch = Shared->Epoch;
        Shared->Reading = true;
        Lock.unlock();
        // Runs unlocked, so a slow drive does not block Request, TakeRead or the destructor. Read
        // must not throw: an exception leaving the thread function ends the program.
        TFolderState State = Shared->Read(Folder);
        Lock.lock();
        // Cleared under the same lock that adds the result, so Pending cannot see a gap between
        // the two.
        Shared->Reading = false;
        if (Shared->Stopping)
            return;
        if (Epoch == Shared->Epoch)
            Shared->Done.emplace_back(std::move(Folder), std::move(State));
    }
}

} // namespace Platform
