#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread kept for work beside the caller's, one task at a time. A thread
// made anew for each task would start cold: its stack and its share of the
// heap are fresh pages, and on a virtual machine each page costs a fault.
class TSideThread {
public:
    TSideThread();
    ~TSideThread();

    TSideThread(const TSideThread&) = delete;
    TSideThread& operator=(const TSideThread&) = delete;

    // Starts Task; the task before must have been waited for.
    void Run(std::function<void()> Task);
    // Returns once the task run last has ended.
    void Wait();
    // Runs Beside on this thread and Here on the caller's at once, and
    // returns when both have ended; an exception of either is thrown then,
    // Here's first.
    void RunBoth(const std::function<void()>& Beside, const std::function<void()>& Here);

private:
    void Work();

    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::function<void()> Task_;
    bool Busy_ = false;
    bool Stopping_ = false;
    std::thread Thread_;
};
