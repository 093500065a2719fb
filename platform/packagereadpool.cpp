#include "platform/packagereadpool.h"

#include "platform/threadpriority.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Platform {

// Everything the threads touch. The pool and each thread own it together, so
// that it outlives the last of them, however late a read comes back.
struct TPackageReadPool::TShared {
    struct TSlot {
        bool Ready = false;
        TPackageRead Read;
    };

    TShared(std::size_t ReadAhead, TReader ReadPackage, TRowMaker RowMaker)
        : Reader(std::move(ReadPackage)), MakeRow(std::move(RowMaker)), Slots(std::max<std::size_t>(ReadAhead, 1))
    {
    }

    bool CanBeginNext() const
    {
        return !Stopped && !Failed && FileNames && NextToRead < FileNames->size() &&
               NextToRead < NextToTake + Slots.size();
    }

    bool NextReady() const
    {
        return FileNames && NextToTake < FileNames->size() && Slots[NextToTake % Slots.size()].Ready;
    }

    void Work(int Worker);

    const TReader Reader;
    const TRowMaker MakeRow;

    mutable std::mutex Mutex;
    std::condition_variable WorkToDo;
    // Signalled when a read ends and when a thread ends.
    mutable std::condition_variable Idle;
    // Signalled when the next result in order becomes ready.
    mutable std::condition_variable HeadReady;
    // Results by path number modulo ReadAhead; ReadAhead slots are enough,
    // since no package is begun until the one ReadAhead before it is taken.
    std::vector<TSlot> Slots;
    std::shared_ptr<const std::vector<std::string>> FileNames;
    // Counts the calls of Start, so that a read begun before one is dropped.
    std::uint64_t Generation = 0;
    std::size_t NextToRead = 0;
    std::size_t NextToTake = 0;
    int Reading = 0;
    bool Stopped = true;
    bool Failed = false;
    bool Closing = false;
    // By thread: whether it has left its loop, so that it can be joined at once.
    std::vector<bool> Ended;
};

void TPackageReadPool::TShared::Work(int Worker)
{
    // The thread that takes the results comes first whenever it has work.
    LowerThisThreadPriority();
    std::unique_lock<std::mutex> Lock(Mutex);
    for (;;) {
        WorkToDo.wait(Lock, [this] { return Closing || CanBeginNext(); });
        if (Closing)
            break;
        const std::uint64_t ReadGeneration = Generation;
        const std::size_t Index = NextToRead++;
        const std::shared_ptr<const std::vector<std::string>> Paths = FileNames;
        ++Reading;
        Lock.unlock();

        TPackageRead Read;
        try {
            if (std::optional<TSongPackage> Package = Reader((*Paths)[Index], Worker)) {
                if (MakeRow) {
                    Read.Row = std::make_unique<TFileListRow>(MakeRow((*Paths)[Index], std::move(*Package)));
                } else {
                    Read.Info = std::move(Package->Info);
                    Read.Identity = Package->Identity;
                }
            }
        } catch (...) {
            Read.Error = std::current_exception();
        }

        Lock.lock();
        --Reading;
        if (ReadGeneration == Generation && !Stopped) {
            if (Read.Error)
                Failed = true;
            TSlot& Slot = Slots[Index % Slots.size()];
            Slot.Read = std::move(Read);
            Slot.Ready = true;
            if (Index == NextToTake)
                HeadReady.notify_all();
        }
        if (Reading == 0)
            Idle.notify_all();
    }
    Ended[static_cast<std::size_t>(Worker)] = true;
    Idle.notify_all();
}

TPackageReadPool::TPackageReadPool(int WorkerCount, std::size_t ReadAhead, TReader Reader, TRowMaker MakeRow)
    : WorkerCount_(std::max(WorkerCount, 1)),
      Shared_(std::make_shared<TShared>(ReadAhead, std::move(Reader), std::move(MakeRow)))
{
}

TPackageReadPool::~TPackageReadPool()
{
    Close();
}

void TPackageReadPool::Start(std::vector<std::string> FileNames)
{
    Start(std::make_shared<const std::vector<std::string>>(std::move(FileNames)));
}

void TPackageReadPool::Start(std::shared_ptr<const std::vector<std::string>> Paths)
{
    {
        const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
        if (Shared_->Closing)
            throw std::logic_error("a closed pool reads nothing");
        ++Shared_->Generation;
        Shared_->FileNames = std::move(Paths);
        for (TShared::TSlot& Slot : Shared_->Slots)
            Slot = TShared::TSlot();
        Shared_->NextToRead = 0;
        Shared_->NextToTake = 0;
        Shared_->Stopped = false;
        Shared_->Failed = false;
        // The threads wait on the lock held here until the drop is set up.
        try {
            while (static_cast<int>(Threads_.size()) < WorkerCount_) {
                const int Worker = static_cast<int>(Threads_.size());
                Shared_->Ended.push_back(false);
                Threads_.emplace_back([Shared = Shared_, Worker] { Shared->Work(Worker); });
            }
        } catch (...) {
            // No thread reads for a drop that could not begin.
            Shared_->Ended.resize(Threads_.size());
            Shared_->Stopped = true;
            throw;
        }
    }
    Shared_->WorkToDo.notify_all();
}

std::vector<TPackageRead> TPackageReadPool::TakeReady(std::size_t MaxCount)
{
    std::unique_lock<std::mutex> Lock(Shared_->Mutex);
    return TakeLocked(Lock, MaxCount);
}

std::vector<TPackageRead> TPackageReadPool::TakeReadyWithoutWaiting(std::size_t MaxCount)
{
    std::unique_lock<std::mutex> Lock(Shared_->Mutex, std::try_to_lock);
    if (!Lock.owns_lock())
        return {};
    return TakeLocked(Lock, MaxCount);
}

std::vector<TPackageRead> TPackageReadPool::TakeLocked(std::unique_lock<std::mutex>& Lock, std::size_t MaxCount)
{
    std::vector<TPackageRead> Taken;
    while (Taken.size() < MaxCount && Shared_->NextReady()) {
        TShared::TSlot& Slot = Shared_->Slots[Shared_->NextToTake % Shared_->Slots.size()];
        Taken.push_back(std::move(Slot.Read));
        Slot = TShared::TSlot();
        ++Shared_->NextToTake;
    }
    Lock.unlock();
    if (!Taken.empty())
        Shared_->WorkToDo.notify_all();
    return Taken;
}

bool TPackageReadPool::HasReady() const
{
    const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
    return Shared_->NextReady();
}

bool TPackageReadPool::HasReadyWithoutWaiting() const
{
    const std::unique_lock<std::mutex> Lock(Shared_->Mutex, std::try_to_lock);
    return Lock.owns_lock() && Shared_->NextReady();
}

void TPackageReadPool::Stop()
{
    {
        const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
        Shared_->Stopped = true;
    }
    // No read may begin now: a wait for the threads to settle may be over.
    Shared_->Idle.notify_all();
}

bool TPackageReadPool::Busy() const
{
    const std::lock_guard<std::mutex> Lock(Shared_->Mutex);
    return Shared_->Reading > 0;
}

bool TPackageReadPool::WaitForReady(std::chrono::milliseconds MaxWait) const
{
    std::unique_lock<std::mutex> Lock(Shared_->Mutex);
    return Shared_->HeadReady.wait_for(Lock, MaxWait, [this] { return Shared_->NextReady(); });
}

void TPackageReadPool::WaitUntilIdle() const
{
    std::unique_lock<std::mutex> Lock(Shared_->Mutex);
    // A thread woken for a free place has not begun its read yet: the wait
    // is over only when no read may begin either.
    Shared_->Idle.wait(Lock,
                       [this] { return Shared_->Reading == 0 && (Shared_->Closing || !Shared_->CanBeginNext()); });
}

bool TPackageReadPool::Close(std::chrono::milliseconds MaxWait) noexcept
{
    std::unique_lock<std::mutex> Lock(Shared_->Mutex);
    Shared_->Closing = true;
    Shared_->Stopped = true;
    Shared_->WorkToDo.notify_all();
    const auto AllEnded = [this] {
        return std::all_of(Shared_->Ended.begin(), Shared_->Ended.end(), [](bool Ended) { return Ended; });
    };
    Shared_->Idle.wait_for(Lock, MaxWait, AllEnded);
    // A thread that has left its loop has let go of the lock for good and is
    // joined at once; one still in a read is let go, owning its share of the
    // state.
    for (std::size_t Worker = 0; Worker < Threads_.size(); ++Worker) {
        if (Shared_->Ended[Worker])
            Threads_[Worker].join();
        else
            Threads_[Worker].detach();
    }
    Threads_.clear();
    return AllEnded();
}

} // namespace Platform
