/*
 * Runs one task at a time on a thread that lives as long as its object. Run hands the task over
 * under the mutex, and Wait blocks until the worker loop clears the busy flag. Both directions
 * share one condition variable.
 */
#include "ui/sidethread.h"

#include <exception>
#include <utility>

TSideThread::TSideThread() : Thread_([this] { Work(); }) {}

TSideThread::~TSideThread()
{
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Stopping_ = true;
    }
    Changed_.notify_all();
    Thread_.join();
}

void TSideThread::Run(std::function<void()> Task)
{
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Task_ = std::move(Task);
        Busy_ = true;
    }
    Changed_.notify_all();
}

void TSideThread::Wait()
{
    std::unique_lock<std::mutex> Lock(Mutex_);
    Changed_.wait(Lock, [this] { return !Busy_; });
}

void TSideThread::RunBoth(const std::function<void()>& Beside, const std::function<void()>& Here)
{
    std::exception_ptr BesideFailed;
    // An exception leaving the thread's function would end the program, so it is carried over to
    // the caller.
    Run([&] {
        try {
            Beside();
        } catch (...) {
            BesideFailed = std::current_exception();
        }
    });
    try {
        Here();
    } catch (...) {
        // Beside still works on what the caller holds.
        Wait();
        throw;
    }
    Wait();
    // If both throw, Here's exception wins and this one is dropped.
    if (BesideFailed)
        std::rethrow_exception(BesideFailed);
}

void TSideThread::Work()
{
    std::unique_lock<std::mutex> Lock(Mutex_);
    for (;;) {
        Changed_.wait(Lock, [this] { return Busy_ || Stopping_; });
        // Checked before stopping, so a task already handed over still runs during destruction.
        if (Busy_) {
            std::function<void()> Task = std::move(Task_);
            Lock.unlock();
            Task();
            // Destroys the task's captures before Wait can return.
            Task = nullptr;
            Lock.lock();
            Busy_ = false;
            Changed_.notify_all();
        } else {
            return;
        }
    }
}
