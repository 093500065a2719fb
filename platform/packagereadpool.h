#pragma once

#include "util/songinfo.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

// What reading one package gave: its values, nothing for a file that is no
// song package, or the error that ended the read.
struct TPackageRead {
    std::optional<TSongInfo> Info;
    std::exception_ptr Error;
};

// Reads the packages of a drop on threads of its own and hands the results
// back in the order of the paths. The threads take the paths in that order,
// each path once, and run no more than ReadAhead packages ahead of the
// results taken: a taker that falls behind holds them back, so results never
// pile up. Once a read has failed no later package is begun.
class TPackageReadPool {
public:
    // Reads one package on the thread numbered Worker, 0 to WorkerCount - 1,
    // so that each thread can keep to files of its own. Whatever it throws
    // becomes the package's Error.
    using TReader = std::function<std::optional<TSongInfo>(const std::string& FileName, int Worker)>;

    TPackageReadPool(int WorkerCount, std::size_t ReadAhead, TReader Reader);
    // Stops and waits for the threads.
    ~TPackageReadPool();
    TPackageReadPool(const TPackageReadPool&) = delete;
    TPackageReadPool& operator=(const TPackageReadPool&) = delete;

    // Begins reading FileNames; whatever was read before is dropped. The
    // threads are made on the first call. ResultsReady is called on a reading
    // thread when the next result in order becomes ready and none is waiting
    // to be taken; it must return at once (post a message, wake a waiter).
    void Start(std::vector<std::string> FileNames, std::function<void()> ResultsReady);

    // The results that are ready, in the order of the paths, from the first
    // one not taken yet: at most MaxCount of them. For results it leaves
    // behind no ResultsReady comes; HasReady tells of them.
    std::vector<TPackageRead> TakeReady(std::size_t MaxCount);
    bool HasReady() const;

    // No package is begun after this, and the packages under way are read to
    // their end and dropped; the results ready now can still be taken.
    // Returns at once.
    void Stop();

    // Whether a thread is still reading a package, of this drop or of one
    // stopped before; and a wait until none is.
    bool Busy() const;
    void WaitUntilIdle() const;

    int WorkerCount() const { return WorkerCount_; }

private:
    struct TSlot {
        bool Ready = false;
        TPackageRead Read;
    };

    void Work(int Worker);
    bool CanBeginNext() const;
    bool NextReady() const;

    const int WorkerCount_;
    const TReader Reader_;

    mutable std::mutex Mutex_;
    std::condition_variable WorkToDo_;
    mutable std::condition_variable Idle_;
    std::vector<std::thread> Threads_;
    // Results by path number modulo ReadAhead; ReadAhead slots are enough,
    // since no package is begun until the one ReadAhead before it is taken.
    std::vector<TSlot> Slots_;
    std::shared_ptr<const std::vector<std::string>> FileNames_;
    std::function<void()> ResultsReady_;
    // Counts the calls of Start, so that a read begun before one is dropped.
    std::uint64_t Generation_ = 0;
    std::size_t NextToRead_ = 0;
    std::size_t NextToTake_ = 0;
    int Reading_ = 0;
    bool Stopped_ = true;
    bool Failed_ = false;
    bool NoticeSent_ = false;
    bool Closing_ = false;
};

} // namespace Platform
