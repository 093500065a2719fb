/*
 * Destroys the objects pushed to it on its own thread, one at a time in order of arrival, so the
 * caller pays only for queueing. One mutex guards the shared state, and one condition variable
 * wakes both the worker and WaitUntilIdle. After a quiet spell the worker also returns freed
 * pages.
 */
#include "ui/freeingthread.h"

#include "platform/freedmemory.h"

TFreeingThread::TFreeingThread() : Thread_([this] { Work(); }) {}

TFreeingThread::~TFreeingThread()
{
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Stopping_ = true;
    }
    Changed_.notify_all();
    Thread_.join();
}

void TFreeingThread::Push(std::unique_ptr<THeldBase> Doomed)
{
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Queue_.push_back(std::move(Doomed));
    }
    Changed_.notify_all();
}

void TFreeingThread::PutOffReturningPages()
{
    const std::lock_guard<std::mutex> Lock(Mutex_);
    // Needs no notification: the worker's wait ends at the old deadline, finds the later time and
    // waits again.
    LastActivity_ = std::chrono::steady_clock::now();
}

void TFreeingThread::WaitUntilIdle()
{
    std::unique_lock<std::mutex> Lock(Mutex_);
    // An empty queue is not enough: the last object may be off it but still being destroyed.
    Changed_.wait(Lock, [this] { return Queue_.empty() && !Busy_; });
}

void TFreeingThread::Work()
{
    // What went here is mostly the texts of many rows: its pages go back to
    // the system rather than stay with the process, once nothing more came.
    bool Freed = false;
    std::unique_lock<std::mutex> Lock(Mutex_);
    for (;;) {
        auto Woken = [this] { return !Queue_.empty() || Stopping_; };
        if (Freed && !Changed_.wait_until(Lock, LastActivity_ + Platform::QuietBeforeReturningFreedMemory, Woken)) {
            if (std::chrono::steady_clock::now() < LastActivity_ + Platform::QuietBeforeReturningFreedMemory)
                continue; // put off meanwhile
            Busy_ = true;
            Lock.unlock();
            Platform::ReturnFreedMemory();
            Lock.lock();
            Busy_ = false;
            Freed = false;
            Changed_.notify_all();
            continue;
        }
        Changed_.wait(Lock, Woken);
        // Woken with nothing queued means stopping; objects still queued are destroyed first.
        if (Queue_.empty())
            return;
        std::unique_ptr<THeldBase> Doomed = std::move(Queue_.front());
        Queue_.pop_front();
        Busy_ = true;
        Lock.unlock();
        // Runs unlocked, so a long destruction does not hold up Push.
        Doomed.reset();
        Platform::MergeFreedBlocks();
        Lock.lock();
        Freed = true;
        LastActivity_ = std::chrono::steady_clock::now();
        Busy_ = false;
        Changed_.notify_all();
    }
}
