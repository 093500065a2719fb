#pragma once

#include "platform/songpackage.h"
#include "util/fileidentity.h"
#include "util/filelistrow.h"
#include "util/songinfo.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

// What reading one package gave: its values and the identity of the file they
// were read from, or the row made of them where the pool makes rows; nothing
// for a file that is no song package, or the error that ended the read.
struct TPackageRead {
    std::optional<TSongInfo> Info;
    TFileIdentity Identity; // set with Info
    std::unique_ptr<TFileListRow> Row; // in place of Info and Identity
    std::exception_ptr Error;
};

// Reads the packages of a drop on threads of its own and hands the results
// back in the order of the paths. The threads take the paths in that order,
// each path once, and run no more than ReadAhead packages ahead of the
// results taken: a taker that falls behind holds them back, so results never
// pile up. Once a read has failed no later package is begun. The taker looks
// for results on its own (the window on its ticks): the threads call nobody.
//
// A read can hang for as long as a drive does not answer (a network or FUSE
// mount gone dead), so closing never waits for the threads beyond a bound:
// what they share with the pool is owned by them too, and a thread that comes
// back later finds it intact, drops its result and ends.
class TPackageReadPool {
public:
    // Reads one package on the thread numbered Worker, 0 to WorkerCount - 1,
    // so that each thread can keep to files of its own. Whatever it throws
    // becomes the package's Error. It may be called after the pool has gone
    // (see Close): whatever it uses must be owned by the function itself.
    using TReader = std::function<std::optional<TSongPackage>(const std::string& FileName, int Worker)>;
    // Makes the row of a package on the thread that read it, for a taker that
    // lists packages: the rows of 100,000 packages and their texts are then
    // made, and later freed, away from the taker's own heap, and the taker
    // only moves them.
    // Whatever it throws becomes the package's Error; like the reader it must
    // own whatever it uses.
    using TRowMaker = std::function<TFileListRow(const std::string& FileName, TSongPackage Package)>;

    // How long closing waits for the threads at most, unless told otherwise.
    static constexpr std::chrono::milliseconds DefaultCloseWait{1000};

    // Without MakeRow, a package's values come as Info.
    TPackageReadPool(int WorkerCount, std::size_t ReadAhead, TReader Reader, TRowMaker MakeRow = {});
    // Close(DefaultCloseWait) unless closed before.
    ~TPackageReadPool();
    TPackageReadPool(const TPackageReadPool&) = delete;
    TPackageReadPool& operator=(const TPackageReadPool&) = delete;

    // Begins reading FileNames; whatever was read before is dropped. The
    // threads are made on the first call. Throws std::logic_error once closed.
    void Start(std::vector<std::string> FileNames);
    // The same, sharing the paths with the caller, who keeps them unchanged.
    void Start(std::shared_ptr<const std::vector<std::string>> FileNames);

    // The results that are ready, in the order of the paths, from the first
    // one not taken yet: at most MaxCount of them.
    std::vector<TPackageRead> TakeReady(std::size_t MaxCount);
    bool HasReady() const;
    // The same for a thread that must never wait for the readers (the
    // window's): nothing, and false, while a reader holds the results. A
    // reader runs below every other thread, and one that lost its core while
    // holding them kept the window waiting 10 to 15 ms; the next look takes
    // what this one left.
    std::vector<TPackageRead> TakeReadyWithoutWaiting(std::size_t MaxCount);
    bool HasReadyWithoutWaiting() const;
    // For a taker that has nothing else to do (a program without a window):
    // waits until a result is ready, at most MaxWait; whether one is.
    bool WaitForReady(std::chrono::milliseconds MaxWait) const;

    // No package is begun after this, and the packages under way are read to
    // their end and dropped; the results ready now can still be taken.
    // Returns at once.
    void Stop();

    // Whether a thread is still reading a package, of this drop or of one
    // stopped before; and a wait until none is and none may begin (every
    // place ahead filled, or the drop stopped, failed or read to its end),
    // with no bound: for a caller that knows the reads end (tests, the
    // benchmark).
    bool Busy() const;
    void WaitUntilIdle() const;

    // Stops for good and ends the threads, waiting at most MaxWait for those
    // still in a read. Those that do not come back by then are let go: they
    // end on their own whenever their read does, or with the process, and
    // touch nothing but what they own. Whether every thread has ended. Later
    // calls return at once.
    bool Close(std::chrono::milliseconds MaxWait = DefaultCloseWait) noexcept;

    int WorkerCount() const { return WorkerCount_; }

private:
    struct TShared;
    // Takes the results ready under Lock, and lets Lock go.
    std::vector<TPackageRead> TakeLocked(std::unique_lock<std::mutex>& Lock, std::size_t MaxCount);

    const int WorkerCount_;
    const std::shared_ptr<TShared> Shared_;
    std::vector<std::thread> Threads_;
};

} // namespace Platform
