#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

// What a batch's worker tells the window while it works: how many files are
// done, and the name of the one under way. The worker names each file as it
// comes to it, so that the window keeps no list of 100,000 names to show
// one at a time.
class TBatchProgress final {
public:
    void Begin(const std::string& FileName);
    void FileDone() { ++Done_; }

    std::size_t Done() const { return Done_.load(); }
    std::string FileName() const;

private:
    std::atomic<std::size_t> Done_{0};
    mutable std::mutex Mutex_;
    std::string FileName_;
};
