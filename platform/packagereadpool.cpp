#include "platform/packagereadpool.h"

#include "platform/threadpriority.h"

#include <algorithm>
#include <utility>

namespace Platform {

TPackageReadPool::TPackageReadPool(int WorkerCount, std::size_t ReadAhead, TReader Reader)
    : WorkerCount_(std::max(WorkerCount, 1)), Reader_(std::move(Reader)), Slots_(std::max<std::size_t>(ReadAhead, 1))
{
}

TPackageReadPool::~TPackageReadPool()
{
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Closing_ = true;
        Stopped_ = true;
    }
    WorkToDo_.notify_all();
    for (std::thread& Thread : Threads_)
        Thread.join();
}

void TPackageReadPool::Start(std::vector<std::string> FileNames, std::function<void()> ResultsReady)
{
    auto Shared = std::make_shared<const std::vector<std::string>>(std::move(FileNames));
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        ++Generation_;
        FileNames_ = std::move(Shared);
        ResultsReady_ = std::move(ResultsReady);
        for (TSlot& Slot : Slots_)
            Slot = TSlot();
        NextToRead_ = 0;
        NextToTake_ = 0;
        Stopped_ = false;
        Failed_ = false;
        NoticeSent_ = false;
        // The threads wait on the lock held here until the drop is set up.
        try {
            while (static_cast<int>(Threads_.size()) < WorkerCount_) {
                const int Worker = static_cast<int>(Threads_.size());
                Threads_.emplace_back([this, Worker] { Work(Worker); });
            }
        } catch (...) {
            // No thread reads for a drop that could not begin.
            Stopped_ = true;
            throw;
        }
    }
    WorkToDo_.notify_all();
}

bool TPackageReadPool::CanBeginNext() const
{
    return !Stopped_ && !Failed_ && FileNames_ && NextToRead_ < FileNames_->size() &&
           NextToRead_ < NextToTake_ + Slots_.size();
}

bool TPackageReadPool::NextReady() const
{
    return FileNames_ && NextToTake_ < FileNames_->size() && Slots_[NextToTake_ % Slots_.size()].Ready;
}

void TPackageReadPool::Work(int Worker)
{
    // The thread that takes the results comes first whenever it has work.
    LowerThisThreadPriority();
    std::unique_lock<std::mutex> Lock(Mutex_);
    for (;;) {
        WorkToDo_.wait(Lock, [this] { return Closing_ || CanBeginNext(); });
        if (Closing_)
            return;
        const std::uint64_t Generation = Generation_;
        const std::size_t Index = NextToRead_++;
        const std::shared_ptr<const std::vector<std::string>> FileNames = FileNames_;
        ++Reading_;
        Lock.unlock();

        TPackageRead Read;
        try {
            Read.Info = Reader_((*FileNames)[Index], Worker);
        } catch (...) {
            Read.Error = std::current_exception();
        }

        Lock.lock();
        --Reading_;
        std::function<void()> Notice;
        if (Generation == Generation_ && !Stopped_) {
            if (Read.Error)
                Failed_ = true;
            TSlot& Slot = Slots_[Index % Slots_.size()];
            Slot.Read = std::move(Read);
            Slot.Ready = true;
            if (Index == NextToTake_ && !NoticeSent_) {
                NoticeSent_ = true;
                Notice = ResultsReady_;
            }
        }
        if (Reading_ == 0)
            Idle_.notify_all();
        if (Notice) {
            Lock.unlock();
            Notice();
            Lock.lock();
        }
    }
}

std::vector<TPackageRead> TPackageReadPool::TakeReady(std::size_t MaxCount)
{
    std::vector<TPackageRead> Taken;
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        while (Taken.size() < MaxCount && NextReady()) {
            TSlot& Slot = Slots_[NextToTake_ % Slots_.size()];
            Taken.push_back(std::move(Slot.Read));
            Slot = TSlot();
            ++NextToTake_;
        }
        // A result left behind is the taker's to come back for; the next one
        // to become ready at the head sends a notice again.
        NoticeSent_ = NextReady();
    }
    if (!Taken.empty())
        WorkToDo_.notify_all();
    return Taken;
}

bool TPackageReadPool::HasReady() const
{
    const std::lock_guard<std::mutex> Lock(Mutex_);
    return NextReady();
}

void TPackageReadPool::Stop()
{
    const std::lock_guard<std::mutex> Lock(Mutex_);
    Stopped_ = true;
}

bool TPackageReadPool::Busy() const
{
    const std::lock_guard<std::mutex> Lock(Mutex_);
    return Reading_ > 0;
}

void TPackageReadPool::WaitUntilIdle() const
{
    std::unique_lock<std::mutex> Lock(Mutex_);
    Idle_.wait(Lock, [this] { return Reading_ == 0; });
}

} // namespace Platform
